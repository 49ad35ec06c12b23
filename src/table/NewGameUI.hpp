#pragma once
#include "platform/Component.hpp"

// Carries the new-match button.
class NewGameUI final : public Component {
public:
    void NewGame();
    // Quitting from the scoreboard forgets the starting seat too, as quitting from the table does.
    void OnQuit() override;
};
