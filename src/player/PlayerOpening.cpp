// The two opening buttons: every complete meld of a fresh reading of the rack goes to the table at
// once, so the player chooses what is opened by how the tiles lie.
#include <string>
#include <vector>
#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "player/Player.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/OpenManager.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

namespace {

// A first opening with runs and sets must be worth more than this.
constexpr int kOpeningMinimum = 50;
constexpr int kPairsToOpen = 4;

bool IsJoker(const TileRef& t) { return t->Obj->GetComponent<PieceHandler>()->isOkey; }

// Collects the references into a list of its own, so the tiles can be taken out of the slots and
// the hand after the melds are stored.
std::vector<TileRef> TilesOf(const std::vector<TileGroup>& groups) {
    std::vector<TileRef> tiles;
    for (const TileGroup& g : groups) tiles.insert(tiles.end(), g.begin(), g.end());
    return tiles;
}

// Compares pieces rather than records, because a rack slot knows only its piece.
bool HoldsPiece(const std::vector<TileRef>& tiles, const GameObject* piece) {
    for (const TileRef& t : tiles)
        if (t->Obj == piece) return true;
    return false;
}

// A plain write: the pieces' home slots are left as they are.
void EmptySlotsOf(const std::vector<TileRef>& tiles, const std::vector<GameObject*>& slots) {
    for (GameObject* slotObject : slots) {
        auto* slot = slotObject->GetComponent<IstakaDestination>();
        if (slot->piece && HoldsPiece(tiles, slot->piece)) slot->piece = nullptr;
    }
}

void RemoveHeld(std::vector<TileRef>& held, const std::vector<TileRef>& tiles) {
    for (const TileRef& t : tiles) RemoveRecord(held, t);
}

void LogTile(const TileRef& t) { Log::Info(t->Color + " " + std::to_string(t->Number)); }

}  // namespace

// Both kinds follow one order: read the rack, test the value or count, store melds with their
// codes, empty the slots, drop the tiles from the hand. A refusal comes before the first change to
// the table, so it leaves melds, sums and hand as they were.
void Player::OpenTiles(bool isDouble) {
    auto refuse = [this] {
        if (warningPanelsAc) warningPanelsAc->SetActive(true);
    };
    if (!gameManager->playersTurn || gameManager->canTakePieceFromMid) {
        refuse();
        return;
    }
    ArrangeTiles(isDouble);
    // One tile at least must stay on the rack for the discard.
    if (weakGroups.empty() && nonSequentialTiles.empty()) {
        // Logged only; the warning panel stays as it is.
        Log::Info("Taş kalmadı, açamazsınız");
        return;
    }

    auto& melds = openManager->tileList[0];
    auto& codes = openManager->subGroupType[0];
    const auto& slots = gameManager->istakaDestinations;

    if (!isDouble) {
        // Must follow ArrangeTiles, since it sums the strongGroups of the reading just made.
        const int value = CalculateTileSum(false);
        const std::vector<TileGroup> groups = strongGroups;
        const std::vector<TileRef> tiles = TilesOf(groups);
        DebugPlayerTiles();
        if (!isOpened) {
            // The limit itself is refused: 50 does not open, 51 does.
            if (value <= kOpeningMinimum) {
                Log::Info("açılamadı");
                refuse();
                return;
            }
            // More than every opening on the table, this seat's entry included; refused silently.
            for (int sum : openManager->firstTileSums)
                if (sum >= value) return;
            // From here on value beats each recorded opening: against an entry of 63, another 63
            // has returned above and 64 goes on.
            Log::Info("Open tiles");
            turnSystem->anyoneOpened = true;
            // Written only after the comparison above, which would otherwise meet this very value
            // and refuse it.
            openManager->firstTileSums[0] = value;
            // The running total grows with later melds, while firstTileSums keeps the value of the
            // first opening for comparison.
            openManager->tileSums[0] += value;
            for (const TileGroup& g : groups) {
                // Meld and code are pushed together so that one index names both; Isle looks them
                // up that way.
                melds.push_back(g);
                codes.push_back(0);
            }
            EmptySlotsOf(tiles, slots);
            // Called once with all melds stored, unlike the branch below, which calls it after
            // each push.
            openManager->PlaceTiles(0, true);
            RemoveHeld(playerTiles, tiles);
            // Lay-offs become possible only now, as Isle returns while this is false.
            isOpened = true;
            openedDouble = false;
            if (playerTiles.empty()) turnSystem->EndGame(0, 0);
        } else if (!openedDouble && value >= 1) {
            Log::Info("Open tiles");
            openManager->tileSums[0] += value;
            for (const TileGroup& g : groups) {
                melds.push_back(g);
                codes.push_back(0);
                openManager->PlaceTiles(0, false);
            }
            EmptySlotsOf(tiles, slots);
            RemoveHeld(playerTiles, tiles);
            if (playerTiles.empty()) turnSystem->EndGame(0, 0);
        } else {
            // Reached after an opening with pairs, or when the reading holds no complete meld.
            refuse();
        }
        return;
    }

    Log::Info("Open tiles");
    Log::Info("Strong Groups: " + std::to_string(strongGroups.size()));
    const int value = CalculateTileSum(true);
    const std::vector<TileGroup> pairs = strongGroups;
    const std::vector<TileRef> tiles = TilesOf(pairs);
    const int count = static_cast<int>(pairs.size());
    // Only the count decides: four pairs open and three do not, whatever their value and whatever
    // the other seats have opened with.
    if (!isOpened && count >= kPairsToOpen) {
        Log::Info("Open tiles");
        turnSystem->anyoneOpened = true;
        // A pairs opening is recorded by its count: a later run opening has to beat only that.
        openManager->firstTileSums[0] = count;
        // The total takes the pairs' value, not their count: a pair of 7s adds 14 here but only 1
        // to the entry above.
        openManager->tileSums[0] += value;
        for (const TileGroup& pair : pairs) {
            melds.push_back(pair);
            codes.push_back(0);
            openManager->PlaceTiles(0, true);
        }
        EmptySlotsOf(tiles, slots);
        RemoveHeld(playerTiles, tiles);
        isOpened = true;
        openedDouble = true;
        if (playerTiles.empty()) turnSystem->EndGame(0, 1);
    } else if (openedDouble && count >= 1) {
        Log::Info("Open tiles");
        openManager->tileSums[0] += value;
        for (const TileGroup& pair : pairs) {
            melds.push_back(pair);
            codes.push_back(0);
            openManager->PlaceTiles(0, false);
        }
        EmptySlotsOf(tiles, slots);
        RemoveHeld(playerTiles, tiles);
        if (playerTiles.empty()) turnSystem->EndGame(0, 1);
    } else {
        // Too few pairs for a first opening, no pair to add, or an opening already made with runs
        // and sets.
        refuse();
    }
}

// For pairs, a 7 with a joker counts 2 * 7 = 14, whatever number the joker's record holds. For
// runs and sets a joker counts with its recorded number, so 5, a joker as 6, and 7 give 18. No
// groups give 0.
int Player::CalculateTileSum(bool isDouble) {
    int sum = 0;
    for (const TileGroup& group : strongGroups) {
        bool joker = false;
        // Both sums are built in one pass, because a joker may turn up only at the group's last
        // tile.
        int plain = 0, all = 0;
        for (const TileRef& t : group) {
            all += t->Number;
            if (IsJoker(t)) joker = true;
            else plain += t->Number;
        }
        // A joker in a pair stands for its partner.
        sum += isDouble && joker ? 2 * plain : all;
    }
    Log::Info("Tile Sum is: " + std::to_string(sum));
    return sum;
}

// Writes out the last reading without changing it. OpenTiles calls it before its tests for runs
// and sets, so a refused opening is logged too.
void Player::DebugPlayerTiles() {
    Log::Info("Strong Groups: " + std::to_string(strongGroups.size()));
    Log::Info("Weak Groups: " + std::to_string(weakGroups.size()));
    Log::Info("Non-Sequential Tiles: " + std::to_string(nonSequentialTiles.size()));
    Log::Info("Strong Groups:");
    for (const TileGroup& g : strongGroups) {
        Log::Info("Group:");
        for (const TileRef& t : g) LogTile(t);
    }
    Log::Info("Weak Groups:");
    for (const TileGroup& g : weakGroups) {
        Log::Info("Group:");
        for (const TileRef& t : g) LogTile(t);
    }
    Log::Info("Non-Sequential Tiles:");
    for (const TileRef& t : nonSequentialTiles) LogTile(t);
}
