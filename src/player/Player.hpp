#pragma once
#include <array>
#include <string>
#include <vector>
#include "platform/Component.hpp"
#include "table/Tile.hpp"

class DontDestroy;
class GameManager;
class GameObject;
class IstakaDestination;
class OpenManager;
class PieceHandler;
class TurnSystem;

// The human's seat (seat 0).
class Player final : public Component {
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
    void OnFrame() override;

    void CreateTile(GameObject* obj, const std::string& color, int number);
    void CloseWarningPanelAc();
    // The turn time-out: discards for the human and passes the turn.
    void TimeUp();

    // Reads the tiles on the rack, stretch by stretch, into strongGroups, weakGroups and
    // nonSequentialTiles: runs and sets, or (isDouble) pairs.
    void ArrangeTiles(bool isDouble);
    // The two arrange buttons: lay the rack out as runs and sets, or as pairs.
    void SeriDiziOlustur();
    void CiftDiziOlustur();

    // The two opening buttons: every complete meld of a fresh reading goes to the table, as the
    // first opening (runs and sets worth more than 50 and more than every opening on the table,
    // or at least four pairs) or as melds added to an opening of the same kind.
    void OpenTiles(bool isDouble);
    // The value of strongGroups: the numbers' sum, or for pairs (isDouble) a joker's pair at twice
    // its partner.
    int CalculateTileSum(bool isDouble);
    // A lay-off sub-button: lays at most one held tile onto meld levelToSubIsle of seat levelToIsle,
    // before its first tile (first) or after its last, or in place of a joker that goes to the rack.
    void Isle(int levelToIsle, int levelToSubIsle, bool first);

    // Whether the numbers rise by one or fall by one throughout, none above 13 and none twice.
    static bool IsConsecutive(const std::vector<PieceHandler*>& group);

private:
    using PieceGroup = std::vector<PieceHandler*>;

    std::vector<std::vector<IstakaDestination*>> GroupIstakaDestinations() const;
    void ConvertPieceHandlersToTiles(const std::vector<PieceGroup>& strongPH, const std::vector<PieceGroup>& weakPH,
                                     const PieceGroup& nonSequentialPH);
    TileRef RecordOf(const PieceHandler* handler) const;
    void DebugPlayerTiles();
    static int SeriPuaniHesapla(const std::vector<Tile*>& seri);
    TileGroup AsHeldRecords(const std::vector<Tile*>& tiles) const;
    static int CalculateGroupValue(const TileGroup& group);
};
