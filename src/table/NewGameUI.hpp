#pragma once
#include "platform/Component.hpp"

// Carries the new-match button.
class NewGameUI : public Component {
public:
    void NewGame();
};
