// The start-up check that both stored records exist.
#pragma once

class DataManager {
public:
    // Loads the player record (refreshing its prices) or creates and writes a new one; creates
    // the settings record in memory when its file is missing.
    static void Verify();
};
