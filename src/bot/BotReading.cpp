// The bot's reading of its held tiles into melds, partial melds and loose tiles, and the
// value of its melds.
#include <array>
#include <string>
#include <vector>
#include "bot/Bot.hpp"
#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "table/PieceHandler.hpp"

namespace {

// Working room for one reading: on the stack for any real hand, on the heap beyond it.
template <class T, std::size_t N = 32>
class Buffer {
public:
    // Storage is fixed here, so capacity must cover every index and push used later. Up to 32
    // elements stay inline by default; 33 would move the whole buffer to the heap.
    explicit Buffer(std::size_t capacity) {
        if (capacity > N) {
            heap_.resize(capacity);
            data_ = heap_.data();
        }
    }
    // data_ may point into this object's own inline_ array, so a memberwise copy would keep
    // pointing at the storage of the buffer it came from.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    // Only pushes move size_. Buffers filled through the index operator, such as keyOf and count,
    // keep size() at 0, so their users carry the length separately.
    void push_back(T v) { data_[size_++] = v; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }

private:
    std::array<T, N> inline_{};
    std::vector<T> heap_;
    T* data_ = inline_.data();
    std::size_t size_ = 0;
};

// Requires a tile whose Obj exists and carries a PieceHandler, since both are dereferenced
// unchecked.
bool IsJoker(const Tile& t) { return t.Obj->GetComponent<PieceHandler>()->isOkey; }

// Compares addresses, not colour and number, so the twin of a held tile does not count as held.
bool Holds(const TileGroup& group, const Tile* tile) {
    for (auto& t : group)
        if (t.get() == tile) return true;
    return false;
}

int SumOf(const TileGroup& group) {
    int sum = 0;
    for (auto& t : group) sum += t->Number;
    return sum;
}

// Removes one entry at most and returns at once, because the erase invalidates the iterator. A
// tile that is not in the list changes nothing.
void RemoveFirst(std::vector<TileRef>& list, const Tile* tile) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == tile) { list.erase(it); return; }
}

// Groups the indexes 0..n-1 by a key, in the order in which each key first occurs:
// keyOf[i] is the group of tile i, and the result is the number of groups.
template <class Same>
std::size_t GroupByFirstOccurrence(std::size_t n, Buffer<int>& keyOf, Same same) {
    // Entry k is the index of the first tile of group k, and later tiles are compared with that
    // one alone. Colours red, blue, red give keyOf 0, 1, 0 and the result 2.
    Buffer<int> representative(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t k = 0;
        while (k < representative.size() && !same(static_cast<std::size_t>(representative[k]), i)) ++k;
        if (k == representative.size()) representative.push_back(static_cast<int>(i));
        keyOf[i] = static_cast<int>(k);
    }
    return representative.size();
}

// The members of group k in held order, then stably sorted by number.
void SortedMembers(const std::vector<TileRef>& tiles, const Buffer<int>& keyOf, int k, Buffer<int>& members) {
    members.clear();
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (keyOf[i] == k) members.push_back(static_cast<int>(i));
    // Insertion sort. The strict comparison below keeps tiles of equal number in held order, which
    // decides which of two twins enters a run first.
    for (std::size_t a = 1; a < members.size(); ++a) {
        int moved = members[a];
        std::size_t b = a;
        while (b > 0 && tiles[members[b - 1]]->Number > tiles[moved]->Number) {
            members[b] = members[b - 1];
            --b;
        }
        members[b] = moved;
    }
}

}  // namespace

// Rebuilds all three lists from botTiles, so nothing from an earlier reading survives in them.
// CalculateTileSum and DebugBotTiles work on what the last call left here.
void Bot::ArrangeTiles() {
    strongGroups.clear();
    weakGroups.clear();
    nonSequentialTiles.clear();
    if (isDouble) ReadPairs();
    else ReadRunsAndSets();
}

// Exactly two tiles of one colour and number make a strong group; one, or three and more, go
// loose. Red 5, 5, 7 gives the pair 5-5 and a loose 7. weakGroups stays empty in this reading, and
// jokers are matched by their current colour and number like other tiles.
void Bot::ReadPairs() {
    const std::size_t n = botTiles.size();
    Buffer<int> colorOf(n);
    const std::size_t colors = GroupByFirstOccurrence(n, colorOf, [this](std::size_t a, std::size_t b) {
        return botTiles[a]->Color == botTiles[b]->Color;
    });
    Buffer<int> members(n);
    Buffer<int> count(n);
    for (std::size_t k = 0; k < colors; ++k) {
        SortedMembers(botTiles, colorOf, static_cast<int>(k), members);
        const std::size_t m = members.size();
        for (std::size_t a = 0; a < m; ++a) {
            // The count includes the tile itself, so 2 means exactly one partner.
            count[a] = 0;
            for (std::size_t b = 0; b < m; ++b)
                if (botTiles[members[b]]->Number == botTiles[members[a]]->Number) ++count[a];
        }
        for (std::size_t a = 0; a < m; ++a) {
            const TileRef& tile = botTiles[members[a]];
            if (count[a] == 2) {
                // The search below has no bound of its own; a count of 2 guarantees that a partner
                // is found before the end.
                std::size_t partner = 0;
                while (partner == a || botTiles[members[partner]]->Number != tile->Number) ++partner;
                strongGroups.push_back(TileGroup{tile, botTiles[members[partner]]});
                // Zeroing the count of both tiles keeps the second one from forming the same pair
                // again or being listed as loose.
                for (std::size_t b = 0; b < m; ++b)
                    if (botTiles[members[b]]->Number == tile->Number) count[b] = 0;
            } else if (count[a] != 0) {
                nonSequentialTiles.push_back(tile);
            }
        }
    }
}

// Runs are read first and take precedence over sets. Sets then use what the strong runs left and
// may break up weak pairs. Only after that are grouped tiles struck from the loose list, which the
// joker step needs in order to tell which jokers are still free.
void Bot::ReadRunsAndSets() {
    const std::size_t n = botTiles.size();
    Buffer<int> members(n);

    // Runs, colour by colour.
    {
        Buffer<int> colorOf(n);
        const std::size_t colors = GroupByFirstOccurrence(n, colorOf, [this](std::size_t a, std::size_t b) {
            return botTiles[a]->Color == botTiles[b]->Color;
        });
        for (std::size_t k = 0; k < colors; ++k) {
            SortedMembers(botTiles, colorOf, static_cast<int>(k), members);
            std::size_t start = 0;
            // Closes the stretch from start up to, but not including, end, then begins the next
            // one there. One tile is loose, two are a weak group, three or more a strong one.
            auto close = [&](std::size_t end) {
                const std::size_t length = end - start;
                if (length == 1) {
                    nonSequentialTiles.push_back(botTiles[members[start]]);
                } else if (length >= 2) {
                    TileGroup run;
                    run.reserve(length);
                    for (std::size_t j = start; j < end; ++j) run.push_back(botTiles[members[j]]);
                    (length == 2 ? weakGroups : strongGroups).push_back(std::move(run));
                }
                start = end;
            };
            // A repeated number breaks the run just as a gap does: 4, 5, 5, 6 closes at the second
            // 5 and gives the weak groups 4-5 and 5-6.
            for (std::size_t j = 1; j < members.size(); ++j)
                if (botTiles[members[j]]->Number != botTiles[members[j - 1]]->Number + 1) close(j);
            // The loop closes a stretch only when a later tile breaks it, so the last one is
            // closed here.
            close(members.size());
        }
    }

    // Sets, number by number: the first tile of each colour.
    {
        Buffer<int> numberOf(n);
        const std::size_t numbers = GroupByFirstOccurrence(n, numberOf, [this](std::size_t a, std::size_t b) {
            return botTiles[a]->Number == botTiles[b]->Number;
        });
        Buffer<int> distinct(n);
        // One shared tile is enough for a yes. distinct is captured by reference, so the answer
        // follows the number being handled at the moment.
        auto anyHeld = [&distinct, this](const std::vector<TileGroup>& groups) {
            for (auto& group : groups)
                for (std::size_t d = 0; d < distinct.size(); ++d)
                    if (Holds(group, botTiles[distinct[d]].get())) return true;
            return false;
        };
        for (std::size_t q = 0; q < numbers; ++q) {
            members.clear();
            for (std::size_t i = 0; i < n; ++i)
                if (numberOf[i] == static_cast<int>(q)) members.push_back(static_cast<int>(i));
            distinct.clear();
            for (std::size_t a = 0; a < members.size(); ++a) {
                // A set takes one tile per colour, the first in held order; further copies fall to
                // the loose list below.
                bool firstOfColor = true;
                for (std::size_t d = 0; d < distinct.size() && firstOfColor; ++d)
                    firstOfColor = botTiles[distinct[d]]->Color != botTiles[members[a]]->Color;
                if (firstOfColor) distinct.push_back(members[a]);
            }
            if (distinct.size() >= 3) {
                // A set is given up entirely as soon as one of its candidate tiles sits in a
                // strong group, so no tile ends up in two strong groups.
                if (!anyHeld(strongGroups)) {
                    TileGroup set;
                    set.reserve(distinct.size());
                    for (std::size_t d = 0; d < distinct.size(); ++d) set.push_back(botTiles[distinct[d]]);
                    strongGroups.push_back(std::move(set));
                    // A weak group that gave a tile to the set is broken up; its other tile goes nowhere.
                    std::erase_if(weakGroups, [&](const TileGroup& group) {
                        for (std::size_t d = 0; d < distinct.size(); ++d)
                            if (Holds(group, botTiles[distinct[d]].get())) return true;
                        return false;
                    });
                }
            } else if (distinct.size() == 2) {
                // Two colours make only a partial set, so unlike a full set it does not break up a
                // weak group that already holds one of the tiles.
                if (!anyHeld(strongGroups) && !anyHeld(weakGroups))
                    weakGroups.push_back(TileGroup{botTiles[distinct[0]], botTiles[distinct[1]]});
            }
            // The second copies are loose, colour by colour.
            for (std::size_t d = 0; d < distinct.size(); ++d)
                for (std::size_t a = 0; a < members.size(); ++a)
                    if (members[a] != distinct[d] && botTiles[members[a]]->Color == botTiles[distinct[d]]->Color)
                        nonSequentialTiles.push_back(botTiles[members[a]]);
        }
    }

    // A grouped tile is not loose as well.
    for (auto* groups : {&strongGroups, &weakGroups})
        for (auto& group : *groups)
            for (auto& t : group) RemoveFirst(nonSequentialTiles, t.get());

    // Loose jokers complete the best group they can.
    for (std::size_t i = 0; i < n; ++i) {
        const TileRef& joker = botTiles[i];
        // A joker that already landed in a group through its current number stays there; only
        // loose ones are placed.
        if (!IsJoker(*joker) || !ContainsRecord(nonSequentialTiles, joker)) continue;
        auto place = [&joker](TileGroup& group, int value, bool inFront) {
            // The number is written to both the tile and its PieceHandler so that the two agree.
            // It stays on the joker after this reading.
            joker->Number = value;
            joker->Obj->GetComponent<PieceHandler>()->number = value;
            if (inFront) group.insert(group.begin(), joker);
            else group.push_back(joker);
        };
        // Picks the group with the highest sum, the earliest on a tie. The list must not be empty,
        // which both callers check first.
        auto best = [](std::vector<TileGroup>& groups) {
            std::size_t found = 0;
            for (std::size_t g = 1; g < groups.size(); ++g)
                if (SumOf(groups[g]) > SumOf(groups[found])) found = g;
            return found;
        };
        // Two real tiles are enough to tell a set, with equal numbers, from a run. With fewer the
        // kind is unknown and the joker stays loose.
        auto firstTwoNonJokers = [](const TileGroup& group, const Tile*& a, const Tile*& b) {
            a = b = nullptr;
            for (auto& t : group) {
                if (IsJoker(*t)) continue;
                if (!a) a = t.get();
                else { b = t.get(); return true; }
            }
            return false;
        };
        const Tile* a = nullptr;
        const Tile* b = nullptr;
        // Weak groups come first, because a joker turns a pair into a full meld, while a strong
        // group merely grows.
        if (!weakGroups.empty()) {
            const std::size_t g = best(weakGroups);
            TileGroup& group = weakGroups[g];
            if (!firstTwoNonJokers(group, a, b)) continue;
            // The pair 8-8 takes the joker as another 8, 4-5 takes it as 6 at the end, and 12-13,
            // which cannot go past 13, takes it as 11 in front.
            if (a->Number == b->Number) place(group, a->Number, false);
            else if (group.back()->Number <= 12) place(group, group.back()->Number + 1, false);
            else place(group, group.front()->Number - 1, true);
            // group refers to an element of weakGroups, so it has to be moved out before the erase
            // below removes the emptied entry.
            strongGroups.push_back(std::move(group));
            weakGroups.erase(weakGroups.begin() + static_cast<std::ptrdiff_t>(g));
            RemoveFirst(nonSequentialTiles, joker.get());
        } else if (!strongGroups.empty()) {
            TileGroup& group = strongGroups[best(strongGroups)];
            if (!firstTwoNonJokers(group, a, b)) continue;
            bool added = true;
            // A set grows from three to four tiles and no further. A run grows upwards while it
            // ends at 12 or lower, otherwise downwards: 11-12-13 takes the joker as 10. A run from
            // 1 to 13 has no room, and the joker stays loose.
            if (a->Number == b->Number) {
                if (group.size() == 3) place(group, group.front()->Number, false);
                else added = false;
            } else if (group.back()->Number <= 12) {
                place(group, group.back()->Number + 1, false);
            } else if (group.front()->Number >= 2) {
                place(group, group.front()->Number - 1, true);
            } else {
                added = false;
            }
            if (added) RemoveFirst(nonSequentialTiles, joker.get());
        }
    }

    // Each loose tile once, at its first place.
    for (std::size_t a = 0; a < nonSequentialTiles.size(); ++a)
        for (std::size_t b = nonSequentialTiles.size(); b-- > a + 1;)
            if (nonSequentialTiles[b] == nonSequentialTiles[a])
                nonSequentialTiles.erase(nonSequentialTiles.begin() + static_cast<std::ptrdiff_t>(b));
}

namespace {
bool CheckIfAllNumbersAreSame(const TileGroup& pieces) {
    // An empty group answers false, which also keeps front() from being called on it.
    if (pieces.empty()) return false;
    for (auto& t : pieces)
        if (t->Number != pieces.front()->Number) return false;
    return true;
}
}  // namespace

// Adds up the strong groups only; weak and loose tiles count nothing. The parameter hides the
// member of the same name, so a caller can value the groups either way whatever the bot has
// chosen.
int Bot::CalculateTileSum(bool isDouble) const {
    int total = 0;
    for (const TileGroup& group : strongGroups) {
        if (isDouble) {
            // In a pair the joker is worth its partner: a 9 with a joker gives 2 * 9 = 18,
            // whatever number the joker carries.
            int plain = 0;
            bool joker = false;
            for (auto& t : group) {
                if (IsJoker(*t)) joker = true;
                else plain += t->Number;
            }
            int all = SumOf(group);
            total += joker ? 2 * plain : all;
            continue;
        }
        if (CheckIfAllNumbersAreSame(group)) {
            // Jokers need no special case here, since every number in the group is equal: three 8s
            // give 24.
            total += static_cast<int>(group.size()) * group.front()->Number;
            continue;
        }
        // A run: a joker is worth one more than the real tile before it.
        const Tile* previous = nullptr;
        // For 4, 5 and a joker at the end, the real tiles add 9 and the joker adds 5 + 1, giving
        // 15.
        for (std::size_t i = 0; i < group.size(); ++i) {
            const Tile& t = *group[i];
            if (!IsJoker(t)) {
                total += t.Number;
                previous = &t;
            } else if (previous) {
                total += previous->Number == 13 ? group.front()->Number - 1 : previous->Number + 1;
            } else {
                previous = group[1].get();
                total += previous->Number == 13 ? t.Number - 1 : previous->Number + 1;
            }
        }
    }
    return total;
}

// Writes the lists as they stand without arranging again, so it has to follow ArrangeTiles to show
// the current hand. The counts come first, then the tiles.
void Bot::DebugBotTiles() {
    Log::Info("Strong Groups: " + std::to_string(strongGroups.size()));
    Log::Info("Weak Groups: " + std::to_string(weakGroups.size()));
    Log::Info("Non-Sequential Tiles: " + std::to_string(nonSequentialTiles.size()));
    auto line = [](const TileRef& t) { Log::Info(t->Color + " " + std::to_string(t->Number)); };
    auto groups = [&line](const char* heading, const std::vector<TileGroup>& list) {
        Log::Info(heading);
        for (auto& group : list) {
            Log::Info("Group:");
            for (auto& t : group) line(t);
        }
    };
    groups("Strong Groups:", strongGroups);
    groups("Weak Groups:", weakGroups);
    Log::Info("Non-Sequential Tiles:");
    for (auto& t : nonSequentialTiles) line(t);
}
