// The label of the blocking image that covers the floor list of a building not open yet.
#pragma once

#include "platform/component.h"
#include "platform/ui.h"

class BlockyPanel : public engine::Component {
public:
    engine::Ref<engine::Label> blockyPanel_Text;
    void Start() override;
};
