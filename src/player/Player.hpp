#pragma once
#include <array>
#include <string>
#include <vector>
#include "platform/Component.hpp"
#include "table/Tile.hpp"

class DontDestroy;
class GameManager;
class GameObject;
class OpenManager;
class TurnSystem;

// The human's seat (seat 0).
class Player : public Component {
public:
    GameObject* warningPanelsAc = nullptr;
    std::vector<TileRef> playerTiles;
    std::vector<TileGroup> strongGroups;
    std::vector<TileGroup> weakGroups;
    std::vector<TileRef> nonSequentialTiles;
    bool isOpened = false;
    bool openedDouble = false;
    GameManager* gameManager = nullptr;
    OpenManager* openManager = nullptr;
    DontDestroy* dontDestroy = nullptr;
    TurnSystem* turnSystem = nullptr;
    GameObject* passDestination = nullptr;
    int isleCount = 0;
    std::vector<GameObject*>* istakaDests = nullptr;  // the very rack slot list of the GameManager
    bool test = false;
    bool tookFromSide = false;
    GameObject* tookedTile = nullptr;
    std::array<GameObject*, 3> bots{};

    void OnStart() override;

    void CreateTile(GameObject* obj, const std::string& color, int number);
    void CloseWarningPanelAc();
    // The turn time-out: discards for the human and passes the turn.
    void TimeUp();
};
