// A picture by name, as the task lines look up theirs ("CASH").
#pragma once

#include <string>

struct IconAndName {
    std::string name;
    std::string icon;  // sprite name under content/art
};
