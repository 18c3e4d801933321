// The start-up check that both stored records exist.
#pragma once

class DataManager {
public:
    // Removes the temporary files that interrupted saves left in the data directory, then
    // loads the player record (refreshing its prices) or creates and writes a new one; creates
    // the settings record in memory when its file is missing. A file that cannot be read has
    // been kept aside by the store (its backup loaded when that can be read), so an unreadable
    // record gives way to a fresh one instead of leaving the game with none.
    static void Verify();
};

// A program that links the start-up check keeps its records in the data directory: the file
// stores of both records are installed before main() runs. Tests that want no files install
// stores of their own over them.
