#pragma once
#include "platform/Component.hpp"

class GameManager;
class Player;
class TurnSystem;

// On the human's seat: ends the human's turn with Player::TimeUp once turnSeconds of game time
// have passed in it, and runs the human's turn slider down meanwhile. It fires at most once a
// turn and never while a piece is held; a late release still gets the time-out if the turn
// is the human's. Headless runs are played for the human by it.
class TurnTimer final : public Component {
public:
    float turnSeconds = 30;

    void OnStart() override;
    void OnFrame() override;

    float secondsLeft() const;

private:
    bool AnyPieceHeld() const;

    GameManager* gameManager = nullptr;
    Player* player = nullptr;
    TurnSystem* turnSystem = nullptr;
    bool lastPlayersTurn = false;
    bool fired = false;
    float elapsed = 0;
};
