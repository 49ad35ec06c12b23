// The human's reading of the rack: every stretch of adjacent filled slots is one candidate meld,
// so where the player lays the tiles decides what is tried together.
#include <algorithm>
#include <string>
#include <vector>
#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "player/Player.hpp"
#include "table/IstakaDestination.hpp"
#include "table/PieceHandler.hpp"

namespace {

using PieceGroup = std::vector<PieceHandler*>;

// Slot 13 begins the rack's second row: no stretch runs across the row break.
constexpr std::size_t kSecondRowStart = 13;

// An empty list fails this test and the three below. A stretch of nothing but jokers, whose plain
// list is empty, therefore matches no meld and ends up loose. A list of one tile passes all four.
bool CheckIfAllNumbersAreSame(const PieceGroup& pieces) {
    if (pieces.empty()) return false;
    for (auto* p : pieces)
        if (p->number != pieces.front()->number) return false;
    return true;
}

bool CheckIfAllColorsAreSame(const PieceGroup& pieces) {
    if (pieces.empty()) return false;
    for (auto* p : pieces)
        if (p->color != pieces.front()->color) return false;
    return true;
}

// Checks each pair once, not just neighbours, because equal numbers can lie apart: 5, 6, 5 fails
// on the first and last tile.
bool CheckIfAllNumbersAreDifferent(const PieceGroup& pieces) {
    if (pieces.empty()) return false;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (pieces[i]->number == pieces[k]->number) return false;
    return true;
}

bool CheckIfAllColorsAreDifferent(const PieceGroup& pieces) {
    if (pieces.empty()) return false;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (pieces[i]->color == pieces[k]->color) return false;
    return true;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

bool HoldsJoker(const PieceGroup& group) {
    return std::any_of(group.begin(), group.end(), [](const PieceHandler* p) { return p->isOkey; });
}

// Rising (step +1) or falling (step -1) by one from the first tile, in slot order.
bool RunsBy(const PieceGroup& group, int step) {
    for (std::size_t i = 0; i < group.size(); ++i)
        if (group[i]->number != group.front()->number + step * static_cast<int>(i)) return false;
    return true;
}

// The consecutiveness test while the jokers of a run get their numbers. A joker that this reading
// has not numbered yet counts as whatever number continues the run at its place, as long as that
// number is not above 13; so two jokers in front of 3 and 4 read as 1, 2, 3, 4 whatever numbers an
// earlier reading left on them.
bool ConsecutiveSoFar(const PieceGroup& group, const std::vector<bool>& numbered) {
    if (std::all_of(numbered.begin(), numbered.end(), [](bool b) { return b; })) return Player::IsConsecutive(group);
    int anchor = -1;
    for (std::size_t i = 0; i < group.size(); ++i)
        if (numbered[i]) { anchor = static_cast<int>(i); break; }
    if (anchor < 0) return true;
    const int base = group[anchor]->number;
    // Both directions are projected from the first numbered tile. For joker, joker, 4, 3 with the
    // first joker tried as 2, rising expects 5 where the 3 lies and falling expects 0 where the 4
    // lies, so 2 is turned down.
    for (int step : {1, -1}) {
        bool fits = true;
        for (std::size_t i = 0; i < group.size() && fits; ++i) {
            int expected = base + step * (static_cast<int>(i) - anchor);
            // The bound holds for places still open too: 11, 12, joker, joker fails at the first
            // joker, because the second would need 14.
            if (expected > 13) fits = false;
            else if (numbered[i] && group[i]->number != expected) fits = false;
        }
        if (fits) return true;
    }
    return false;
}

// Result of one reading, in handlers still in slot order. Strong groups are complete melds (or
// pairs, when pairs are read), weak ones are two tiles that could grow into a meld, and the rest
// lies flat in nonSequentialPH, where the borders between stretches are lost.
struct Reading {
    std::vector<PieceGroup> strongPH;
    std::vector<PieceGroup> weakPH;
    PieceGroup nonSequentialPH;

    void Loose(const PieceGroup& group) { nonSequentialPH.insert(nonSequentialPH.end(), group.begin(), group.end()); }
};

// Sends each stretch as a whole to one list of r; a stretch is never split to save a part of it.
// Jokers in sets and runs get their number on the handler itself, and ConvertPieceHandlersToTiles
// later copies it to the record.
void CheckRunsAndSets(const std::vector<PieceGroup>& groupedTiles, Reading& r) {
    for (const PieceGroup& g : groupedTiles) {
        const bool joker = HoldsJoker(g);
        if (g.size() == 1) {
            r.nonSequentialPH.push_back(g.front());
        } else if (joker && g.size() == 2) {
            // A joker goes with whatever tile lies beside it, so nothing is compared and it keeps
            // the number it already has.
            r.weakPH.push_back(g);
        } else if (joker) {
            PieceGroup plain;
            for (auto* p : g)
                if (!p->isOkey) plain.push_back(p);
            // A single plain tile passes both the set and the run test, so the order decides:
            // joker, 5, joker reads as 5, 5, 5 and not as 4, 5, 6. The run branch can thus count
            // on at least two plain tiles.
            if (CheckIfAllNumbersAreSame(plain) && CheckIfAllColorsAreDifferent(plain)) {
                Log::Info("aynı sayı: şu kadar eleman" + std::to_string(g.size()));
                // Jokers add length without adding a colour: three plain 7s and two jokers pass
                // the tests above and are stopped here at five tiles.
                if (g.size() > 4) {
                    r.Loose(g);
                } else {
                    for (auto* p : g)
                        if (p->isOkey) p->number = plain.front()->number;
                    r.strongPH.push_back(g);
                }
            } else if (CheckIfAllColorsAreSame(plain) && CheckIfAllNumbersAreDifferent(plain)) {
                Log::Info("ardışık sayı");
                bool outOfRange = false;
                std::vector<bool> numbered(g.size());
                for (std::size_t i = 0; i < g.size(); ++i) numbered[i] = !g[i]->isOkey;
                // Left to right matters, since a joker past the first slot leans on the number of
                // the tile before it, which may itself be a joker numbered one step earlier.
                for (std::size_t i = 0; i < g.size(); ++i) {
                    PieceHandler* j = g[i];
                    if (!j->isOkey) continue;
                    numbered[i] = true;
                    // Rising is tried first, falling is the fallback: in 7, joker, 5 the joker is
                    // tried as 8, the jump from 8 to 5 fails, and it becomes 6.
                    if (i > 0) {
                        j->number = g[i - 1]->number + 1;
                        if (!ConsecutiveSoFar(g, numbered)) j->number = g[i - 1]->number - 1;
                    } else {
                        // The second joker of a group never stands at position 2: there are only two.
                        const bool nextIsJoker = g[1]->isOkey;
                        // With two leading jokers the number comes from the third tile, because
                        // the second has none from this reading yet. In joker, joker, 4, 3 the
                        // first tries 2 and settles on 6, then the second tries 7 and settles on
                        // 5.
                        j->number = nextIsJoker ? g[2]->number - 2 : g[1]->number - 1;
                        if (!ConsecutiveSoFar(g, numbered)) j->number = nextIsJoker ? g[2]->number + 2 : g[1]->number + 1;
                    }
                    if (j->number > 13) outOfRange = true;
                }
                // Fallback numbers are not tested when they are set, so the finished run is tested
                // here. 5, joker, 9 falls back to 4 and fails both directions; joker, 13, 12
                // becomes 14, 13, 12, an even run that only outOfRange stops.
                if (!outOfRange && (RunsBy(g, 1) || RunsBy(g, -1))) r.strongPH.push_back(g);
                else r.Loose(g);
            } else {
                Log::Info(std::string("isSameNumber = ") + TrueFalse(CheckIfAllNumbersAreSame(plain)));
                Log::Info(std::string("isSameColor = ") + TrueFalse(CheckIfAllColorsAreSame(plain)));
                Log::Info(std::string("isDifferentNumber = ") + TrueFalse(CheckIfAllNumbersAreDifferent(plain)));
                Log::Info(std::string("isDifferentColor = ") + TrueFalse(CheckIfAllColorsAreDifferent(plain)));
                r.Loose(g);
            }
        } else if (CheckIfAllNumbersAreSame(g) && CheckIfAllColorsAreDifferent(g)) {
            Log::Info("aynı sayı");
            if (g.size() >= 3) r.strongPH.push_back(g);
            else r.weakPH.push_back(g);
        } else if (CheckIfAllColorsAreSame(g) && CheckIfAllNumbersAreDifferent(g)) {
            Log::Info("ardışık sayı");
            // One gap makes the whole stretch loose: 5, 6, 8 does not yield a weak 5, 6.
            if (RunsBy(g, 1) || RunsBy(g, -1)) {
                if (g.size() >= 3) r.strongPH.push_back(g);
                else r.weakPH.push_back(g);
            } else {
                r.Loose(g);
            }
        } else {
            r.Loose(g);
        }
    }
}

// Only a stretch of exactly two can be a pair, so two pairs laid side by side without a gap read
// as four loose tiles. Weak groups stay empty in this reading.
void CheckPairs(const std::vector<PieceGroup>& groupedTiles, Reading& r) {
    for (const PieceGroup& g : groupedTiles) {
        if (g.size() == 1) {
            r.nonSequentialPH.push_back(g.front());
        } else if (g.size() == 2) {
            const bool equal = g[0]->number == g[1]->number && g[0]->color == g[1]->color;
            if (g[0]->isOkey || g[1]->isOkey || equal) r.strongPH.push_back(g);
            else r.Loose(g);
        } else {
            r.Loose(g);
        }
    }
}

void LogPiece(const PieceHandler* p) { Log::Info(p->color + " " + std::to_string(p->number)); }

void DebugGroups(const Reading& r) {
    Log::Info("Strong PH: " + std::to_string(r.strongPH.size()));
    Log::Info("Weak PH: " + std::to_string(r.weakPH.size()));
    Log::Info("Non-Sequential PH: " + std::to_string(r.nonSequentialPH.size()));
    Log::Info("Strong PH:");
    for (auto& g : r.strongPH) {
        Log::Info("Group:");
        for (auto* p : g) LogPiece(p);
    }
    Log::Info("Weak PH:");
    for (auto& g : r.weakPH) {
        Log::Info("Group:");
        for (auto* p : g) LogPiece(p);
    }
    Log::Info("Non-Sequential PH:");
    for (auto* p : r.nonSequentialPH) LogPiece(p);
}

}  // namespace

// Reads the rack afresh and replaces the groups of the previous reading, so results held from an
// earlier call do not follow later moves of the tiles.
void Player::ArrangeTiles(bool isDouble) {
    std::vector<PieceGroup> groupedTiles;
    for (auto& slots : GroupIstakaDestinations()) {
        PieceGroup& group = groupedTiles.emplace_back();
        for (IstakaDestination* slot : slots)
            if (auto* ph = slot->piece->GetComponent<PieceHandler>()) group.push_back(ph);
    }
    Reading reading;
    if (isDouble) CheckPairs(groupedTiles, reading);
    else CheckRunsAndSets(groupedTiles, reading);
    DebugGroups(reading);
    ConvertPieceHandlersToTiles(reading.strongPH, reading.weakPH, reading.nonSequentialPH);
}

std::vector<std::vector<IstakaDestination*>> Player::GroupIstakaDestinations() const {
    std::vector<std::vector<IstakaDestination*>> groups;
    if (!istakaDests) return groups;
    std::vector<IstakaDestination*> current;
    for (std::size_t i = 0; i < istakaDests->size(); ++i) {
        auto* slot = (*istakaDests)[i]->GetComponent<IstakaDestination>();
        if (slot && slot->piece) {
            // Needed only for a filled slot, as an empty slot 13 ends the stretch in the branch
            // below. Slots 11 to 14 all filled give 11, 12 and 13, 14.
            if (i == kSecondRowStart) {
                // Closed even when empty: an empty group reads as nothing.
                groups.push_back(std::move(current));
                // A moved-from vector has no guaranteed content, so it is emptied before reuse.
                current.clear();
            }
            current.push_back(slot);
        } else if (!current.empty()) {
            groups.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) groups.push_back(std::move(current));
    return groups;
}

// Matches by object identity, not by face, because two tiles can share number and color. Gives
// null when no held tile owns the piece.
TileRef Player::RecordOf(const PieceHandler* handler) const {
    for (const TileRef& t : playerTiles)
        if (t->Obj == &handler->gameObject()) return t;
    return nullptr;
}

void Player::ConvertPieceHandlersToTiles(const std::vector<PieceGroup>& strongPH, const std::vector<PieceGroup>& weakPH,
                                         const PieceGroup& nonSequentialPH) {
    strongGroups.clear();
    weakGroups.clear();
    nonSequentialTiles.clear();
    // A piece on the rack without a held record cannot be played from the rack: it is left out.
    auto recordsOf = [this](const PieceGroup& group) {
        TileGroup records;
        records.reserve(group.size());
        for (const PieceHandler* ph : group) {
            TileRef record = RecordOf(ph);
            if (!record) continue;
            // Must happen before the sort below, which orders by the record's Number. Loose jokers
            // skip this step, so their records keep the number they had.
            if (ph->isOkey) record->Number = ph->number;
            records.push_back(std::move(record));
        }
        return records;
    };
    for (const PieceGroup& group : strongPH) {
        TileGroup records = recordsOf(group);
        // A run laid falling, 7, 6, 5, is stored as 5, 6, 7; the stable sort leaves the equal
        // numbers of a set in slot order.
        std::stable_sort(records.begin(), records.end(),
                         [](const TileRef& a, const TileRef& b) { return a->Number < b->Number; });
        strongGroups.push_back(std::move(records));
    }
    for (const PieceGroup& group : weakPH) weakGroups.push_back(recordsOf(group));
    for (const PieceHandler* ph : nonSequentialPH)
        if (TileRef record = RecordOf(ph)) nonSequentialTiles.push_back(std::move(record));
}

// Accepts both directions without fixing one: a run that turned back would repeat a number, as in
// 5, 6, 5, and the duplicate test rejects it.
bool Player::IsConsecutive(const PieceGroup& group) {
    for (std::size_t i = 0; i < group.size(); ++i) {
        const int n = group[i]->number;
        if (n > 13) return false;
        for (std::size_t k = 0; k < i; ++k)
            if (group[k]->number == n) return false;
        if (i + 1 < group.size()) {
            int step = group[i + 1]->number - n;
            if (step != 1 && step != -1) return false;
        }
    }
    return true;
}

// Jokers count as the number written to their record: 5, joker as 6, 7 gives 18. An empty group
// gives 0.
int Player::CalculateGroupValue(const TileGroup& group) {
    int sum = 0;
    for (auto& t : group) sum += t->Number;
    return sum;
}
