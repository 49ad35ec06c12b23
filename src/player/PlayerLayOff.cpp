// Laying one held tile off onto a meld on the table, at the end the pressed button names: loose
// tiles are offered first, then the tiles of the two-tile partials.
#include <string>
#include "bot/Bot.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "player/DragDrop2D.hpp"
#include "player/Player.hpp"
#include "table/DontDestroy.hpp"
#include "table/FloatText.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/OpenManager.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

namespace {

constexpr float kRackScale = 0.9f;

// Asks the piece, not the record: a joker's record in a meld carries the colour and number it
// stands for and looks like a plain tile.
bool IsJoker(const TileRef& t) { return t->Obj->GetComponent<PieceHandler>()->isOkey; }

// Null for an empty meld as well as for one of jokers only; the fit functions rely on this before
// they touch front() or back().
const Tile* FirstNonJoker(const TileGroup& meld) {
    for (const TileRef& t : meld)
        if (!IsJoker(t)) return t.get();
    return nullptr;
}

int FirstJoker(const TileGroup& meld) {
    for (std::size_t i = 0; i < meld.size(); ++i)
        if (IsJoker(meld[i])) return static_cast<int>(i);
    return -1;
}

// Jokers are passed over, so the colour written in a joker's record does not keep the real tile of
// that colour out of a set.
bool PlainTileHasColor(const TileGroup& meld, const std::string& color) {
    for (const TileRef& t : meld)
        if (!IsJoker(t) && t->Color == color) return true;
    return false;
}

// How a held tile goes onto the meld, and the colour and number its meld record gets.
struct Fit {
    // A default Fit is None, which is how the functions below say that the tile does not go on
    // this meld.
    enum Kind { None, Append, Prepend, Swap } kind = None;
    int jokerIndex = -1;  // for a swap: the joker's index in the meld
    std::string color;
    int number = 0;
};

Fit Laid(Fit::Kind kind, std::string color, int number) { return {kind, -1, std::move(color), number}; }
Fit SwapWith(int jokerIndex) { return {Fit::Swap, jokerIndex, {}, 0}; }

// A joker from the hand: only onto a meld without a joker, where it takes the value it stands for.
Fit JokerFit(const Tile& joker, const TileGroup& meld, int code, bool first) {
    if (!FirstNonJoker(meld) || FirstJoker(meld) >= 0) return {};
    // A set of three grows to four; the joker keeps its own colour and takes the set's number.
    if (code == 1 && meld.size() == 3) return Laid(Fit::Append, joker.Color, meld.front()->Number);
    if (code != 0) return {};
    // The joker becomes the next number of the run: after a 12 it is recorded as 13, and a run
    // that ends in 13 takes nothing here. At the front, a run from 2 gets it as 1.
    if (!first && meld.back()->Number <= 12) return Laid(Fit::Append, meld.back()->Color, meld.back()->Number + 1);
    if (first && meld.front()->Number >= 2) return Laid(Fit::Prepend, meld.front()->Color, meld.front()->Number - 1);
    return {};
}

// A plain loose tile.
Fit LooseFit(const Tile& t, const TileGroup& meld, int code, bool first) {
    const Tile* plain = FirstNonJoker(meld);
    if (!plain) return {};
    const Tile& head = *meld.front();
    const Tile& tail = *meld.back();
    // Code 0 is tested as a run, 1 as a set of one number in different colours, 2 as a pair of one
    // face. Any other code, such as the -1 that Isle passes, takes nothing.
    switch (code) {
        // With 5, a joker recorded as 6, and 7 in one colour, a 6 of that colour yields a swap at
        // index 1, whichever end was pressed.
        case 0: {
            // A joker that the tile stands in for comes back first, at either end.
            for (std::size_t i = 0; i < meld.size(); ++i)
                if (IsJoker(meld[i]) && t.Color == plain->Color && t.Number == meld[i]->Number)
                    return SwapWith(static_cast<int>(i));
            if (first) {
                if (t.Color == plain->Color && head.Number != 1 && t.Number == head.Number - 1)
                    return Laid(Fit::Prepend, t.Color, t.Number);
            } else if (IsJoker(meld.back())) {
                // A plain tile exists and the last one is a joker, so the meld has at least two
                // tiles and this index is valid. Colour comes from the neighbour, the number from
                // the joker's record: a joker recorded as 8 takes a 9.
                const Tile& beforeTail = *meld[meld.size() - 2];
                if (t.Color == beforeTail.Color && tail.Number <= 12 && t.Number == tail.Number + 1)
                    return Laid(Fit::Append, t.Color, t.Number);
            } else if (t.Color == tail.Color && tail.Number != 13 && t.Number == tail.Number + 1) {
                return Laid(Fit::Append, t.Color, t.Number);
            }
            return {};
        }
        case 1:
            if (t.Number != plain->Number || PlainTileHasColor(meld, t.Color)) return {};
            // Growth comes before the swap: a set of two 7s and a joker takes a third colour as
            // its fourth tile and keeps the joker. Only the next missing colour then replaces the
            // joker.
            if (meld.size() == 3) return Laid(Fit::Append, t.Color, t.Number);
            if (meld.size() == 4 && FirstJoker(meld) >= 0) return SwapWith(FirstJoker(meld));
            return {};
        case 2:
            // In a pair of a 9 and a joker, another 9 of the same colour sends the joker to the
            // rack.
            if (FirstJoker(meld) >= 0 && t.Color == plain->Color && t.Number == plain->Number)
                return SwapWith(FirstJoker(meld));
            return {};
        default:
            return {};
    }
}

// A plain tile of a two-tile partial: no joker swap on a run or a set, and slightly other tests.
Fit WeakFit(const Tile& t, const TileGroup& meld, int code, bool first) {
    if (code == 0 && meld.empty()) {
        Log::Warning("Group is empty");
        return {};
    }
    const Tile* plain = FirstNonJoker(meld);
    if (!plain) return {};
    const Tile& head = *meld.front();
    switch (code) {
        case 0:
            if (first) {
                if (t.Color == plain->Color && head.Number >= 2 && t.Number == head.Number - 1)
                    return Laid(Fit::Prepend, t.Color, t.Number);
                return {};
            }
            if (IsJoker(meld.back())) {
                // Unlike LooseFit, this counts from the tile before the joker: after 8 and a joker
                // the next tile is 10. A 12 before the joker leaves no room, since the joker
                // already stands for 13.
                const Tile& beforeTail = *meld[meld.size() - 2];
                if (t.Color == beforeTail.Color && beforeTail.Number != 12 && t.Number == beforeTail.Number + 2)
                    return Laid(Fit::Append, t.Color, t.Number);
                return {};
            }
            if (t.Color == meld.back()->Color && meld.back()->Number != 13 && t.Number == meld.back()->Number + 1)
                return Laid(Fit::Append, t.Color, t.Number);
            return {};
        case 1: {
            // A set of four takes nothing here, even with a joker in it, because tiles of a
            // partial do not swap on sets.
            if (meld.size() != 3 || t.Number != head.Number) return {};
            for (const TileRef& m : meld)
                if (m->Color == t.Color && !IsJoker(m)) return {};
            return Laid(Fit::Append, t.Color, t.Number);
        }
        case 2:
            // Pairs share the loose tile's rule, so here a partial's tile can still free a joker.
            return LooseFit(t, meld, 2, first);
        default:
            return {};
    }
}

// Null when the piece lies in no slot. Every slot object must carry an IstakaDestination, as it is
// read unchecked.
IstakaDestination* SlotHolding(const std::vector<GameObject*>& slots, const GameObject* piece) {
    for (GameObject* slotObject : slots) {
        auto* slot = slotObject->GetComponent<IstakaDestination>();
        if (slot->piece == piece) return slot;
    }
    return nullptr;
}

void SetCollider(GameObject* piece, bool enabled) {
    if (auto* box = piece->GetComponent<BoxCollider2D>()) box->enabled = enabled;
}

}  // namespace

// Checks the turn, the draw and the opening, takes a fresh reading, then tries the tiles in order.
// The first fit ends the press, so a press lays no second tile.
void Player::Isle(int levelToIsle, int levelToSubIsle, bool first) {
    if (!gameManager->playersTurn) return;
    if (gameManager->canTakePieceFromMid) return;
    if (!isOpened) return;
    // The last held tile: pressing any lay-off button is the finish, whatever the tile and meld.
    if (playerTiles.size() == 1) {
        turnSystem->EndGame(0, 0);
        return;
    }
    if (levelToIsle < 0 || levelToIsle > 3) return;
    if (levelToIsle != 0) {
        // Seat 0 is the player, so seats 1 to 3 map to bots 0 to 2.
        GameObject* seat = bots[levelToIsle - 1];
        const Bot* owner = seat ? seat->GetComponent<Bot>() : nullptr;
        if (!owner || !owner->isOpened) return;
    }
    auto& melds = openManager->tileList[levelToIsle];
    const auto& codes = openManager->subGroupType[levelToIsle];
    if (levelToSubIsle < 0 || levelToSubIsle >= static_cast<int>(melds.size())) return;

    float multiplier = 0.5f;
    if (gameManager->rizikoGame) {
        multiplier = 1.0f;
        Log::Info("skor multiplier: " + FloatText(multiplier));
    }

    ArrangeTiles(false);
    // Stays valid through lay, which changes this meld's tiles but never the number of melds.
    TileGroup& meld = melds[levelToSubIsle];
    // A meld without a code gets -1, which matches no rule.
    const int code = levelToSubIsle < static_cast<int>(codes.size()) ? codes[levelToSubIsle] : -1;
    const auto& slots = gameManager->istakaDestinations;

    // Adds to the score of the seat that owns the meld; the player's own melds cost nothing. A
    // laid 8 adds 0.5 * 80 = 40, or 80 in a riziko game.
    auto charge = [&](int number) {
        if (levelToIsle != 0) dontDestroy->playerScores[levelToIsle] += multiplier * static_cast<float>(10 * number);
    };

    // Returns whether the press ends here: a tile was laid, or a swap was refused.
    auto lay = [&](const TileRef& held, const Fit& fit) {
        GameObject* piece = held->Obj;
        if (fit.kind == Fit::Swap) {
            IstakaDestination* slot = SlotHolding(slots, piece);
            const auto* drag = piece->GetComponent<DragDrop2D>();
            // The joker takes the hand tile's slot: without one (the tile is being dragged) the
            // swap cannot be made whole, so nothing changes.
            if (!slot || (drag && drag->dragging())) return true;
            slot->piece = nullptr;

            // A copy of the reference, as the erase below removes the one in the meld.
            const TileRef joker = meld[fit.jokerIndex];
            GameObject* jokerPiece = joker->Obj;
            // The joker's place on the table, copied before the rack's scale and rotation
            // overwrite it; the hand tile takes it over below.
            const Transform was = jokerPiece->transform;
            meld.erase(meld.begin() + fit.jokerIndex);
            playerTiles.push_back(joker);
            slot->SetPiece(jokerPiece);
            SetCollider(jokerPiece, true);
            jokerPiece->transform.localScale = {kRackScale, kRackScale, kRackScale};
            jokerPiece->transform.rotation = Quaternion::Identity();

            // A swap's fit carries number 0, so the charge comes from the tile itself.
            charge(held->Number);
            RemoveRecord(playerTiles, held);
            piece->transform.position = was.position;
            // The same index the joker left, so the run keeps its order.
            meld.insert(meld.begin() + fit.jokerIndex, MakeTile(piece, held->Color, held->Number));
            SetCollider(piece, false);
            piece->transform.localScale = was.localScale;
            piece->transform.rotation = was.rotation;
            isleCount += 1;
            return true;
        }

        const bool append = fit.kind == Fit::Append;
        const Transform& anchor = (append ? meld.back() : meld.front())->Obj->transform;
        // One tile's step along the end tile's own right, so the piece also lines up on a rotated
        // meld; prepending goes the other way.
        const Vector3 step = anchor.right() * (openManager->sidePositionOffset * openManager->scaleMultiplier);
        piece->transform.position = append ? anchor.position + step : anchor.position - step;
        piece->transform.rotation = anchor.rotation;
        piece->transform.localScale = anchor.localScale;
        SetCollider(piece, false);
        RemoveRecord(playerTiles, held);
        // The number the tile stands for: a joker laid as 9 is charged as 9.
        charge(fit.number);
        // Unlike a swap, a lay needs no slot, so a piece that lies in none is still laid.
        if (IstakaDestination* slot = SlotHolding(slots, piece)) slot->piece = nullptr;
        isleCount += 1;
        // A new record with the fitted values, so that a joker's number can serve the next lay-off
        // at that end.
        TileRef record = MakeTile(piece, fit.color, fit.number);
        if (append) meld.push_back(std::move(record));
        else meld.insert(meld.begin(), std::move(record));
        return true;
    };

    // Tiles the reading put into strongGroups are not offered.
    for (const TileRef& t : nonSequentialTiles) {
        const TileRef held = t;
        Fit fit;
        if (IsJoker(held)) {
            Log::Info("Checking for okey");
            fit = JokerFit(*held, meld, code, first);
        } else {
            fit = LooseFit(*held, meld, code, first);
        }
        if (fit.kind != Fit::None && lay(held, fit)) return;
    }
    for (const TileGroup& group : weakGroups)
        for (const TileRef& t : group) {
            const TileRef held = t;
            // A joker in a partial stays with its partner; only a loose joker is laid off.
            if (IsJoker(held)) continue;
            if (Fit fit = WeakFit(*held, meld, code, first); fit.kind != Fit::None && lay(held, fit)) return;
        }
}
