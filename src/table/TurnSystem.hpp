#pragma once
#include <vector>
#include "platform/Component.hpp"

class DontDestroy;
class GameManager;
class GameObject;
class Player;
class Slider;

// The seat to move, the turn changes and the scoring of a hand.
class TurnSystem final : public Component {
public:
    DontDestroy* dontDestroy = nullptr;
    GameManager* gameManager = nullptr;
    Player* player = nullptr;
    GameObject* playerPassSpriteObj = nullptr;   // the human's turn marker
    std::vector<GameObject*> players;            // seat objects by seat index
    int currentPlayerIndex = 0;
    std::vector<GameObject*> sliderObj;
    std::vector<Slider*> sliderUI;
    bool anyoneOpened = false;
    GameObject* prePassDest = nullptr;           // seat 3's discard spot

    void OnStart() override;
    void OnFrame() override;
    void NextTurn();
    void EndGame(int playerIndex, int endType);

private:
    void StartTurn();
};
