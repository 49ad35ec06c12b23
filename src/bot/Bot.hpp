#pragma once
#include <vector>
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "table/Tile.hpp"

class DontDestroy;
class GameManager;
class GameObject;
class OpenManager;
class PassDestination;
class Player;
class Transform;
class TurnSystem;

// A computer seat (seat 1, 2 or 3): plays its whole turn on its own in timed sequences.
class Bot final : public Component {
public:
    std::vector<TileRef> botTiles;
    std::vector<TileGroup> strongGroups;
    std::vector<TileGroup> weakGroups;
    std::vector<TileRef> nonSequentialTiles;
    Transform* passDestination = nullptr;   // own discard spot (carries a PassDestination)
    bool isDouble = false;
    bool isOpened = false;
    TurnSystem* turnSystem = nullptr;
    GameManager* gameManager = nullptr;
    OpenManager* openManager = nullptr;
    DontDestroy* dontDestroy = nullptr;
    float scoreMultiplier = 0.5f;
    int botLevel = 1;
    float animSpeed = 30;
    bool passAnimPlaying = false;
    bool drawAnimPlaying = false;
    TileRef randomTile;
    Transform* drawCover = nullptr;
    Vector3 offset;
    GameObject* preDestination = nullptr;   // the previous seat's discard spot
    int isleCount = 0;
    Player* player = nullptr;

    void OnStart() override;
    void OnPhysicsStep() override;

    void BotTurn();
    // Whether the tile could be laid off onto some meld on the table; a joker always could.
    bool IsIslek(const TileRef& _tile) const;

private:
    friend struct BotProbe;  // tests reach the private steps through it

    Sequence TurnSequence();
    Sequence PlayTile();
    void DrawTile();
    void EndGame();
    void passTurn();
    void ArrangeTiles();
    void DebugBotTiles();
    int FindDoubleCount() const;
    int CalculateTileSum(bool isDouble) const;
    void OpenTiles();
    void FineIfIslek(const TileRef& _tile);
    void Isle();

    // The two ways a draw takes a tile.
    void DrawFromMiddle(bool logDraw);
    void TakeDiscard(const TileRef& discard, PassDestination& spot);
    // Lays the tile off onto the first meld that takes it; false when none does.
    bool TryLayOff(const TileRef& tile, bool loosePass);
    void EndHand(int endType);

    // The runs-and-sets and the pairs readings of ArrangeTiles.
    void ReadRunsAndSets();
    void ReadPairs();

    PassDestination* OwnSpot();
    void ShowDrawCover(bool shown);

    bool handEnded = false;  // this bot ended the hand; its sequences stop here
};
