// Marks an item of the floor list that is not a floor row (the top and bottom items).
#pragma once

#include "platform/component.h"

class StaticMemberOfList : public engine::Component {};
