// The two arrange buttons: they search the held tiles by value (not by where they lie) and lay the
// rack out group by group, leftovers from the rack's far end. They change nothing but places.
#include <algorithm>
#include <string>
#include <vector>
#include "player/Player.hpp"
#include "table/GameManager.hpp"

namespace {

// The search works on plain pointers to the held records; only the chosen groups become
// shared records again, for the rack layout.
using Group = std::vector<Tile*>;

// A riziko hand's joker as long as no reading has given it a number; in a normal hand no tile is one.
bool IsBareJoker(const Tile& t) { return t.Number == 0 && t.Color.empty(); }

bool Holds(const Group& group, const Tile* tile) { return std::find(group.begin(), group.end(), tile) != group.end(); }

bool HoldsAny(const std::vector<Group>& groups, const Tile* tile) {
    return std::any_of(groups.begin(), groups.end(), [tile](const Group& g) { return Holds(g, tile); });
}

bool Shares(const Group& a, const Group& b) {
    return std::any_of(a.begin(), a.end(), [&b](const Tile* t) { return Holds(b, t); });
}

void RemoveAllOf(Group& list, const std::vector<Group>& groups) {
    std::erase_if(list, [&groups](const Tile* t) { return HoldsAny(groups, t); });
}

int SumOf(const Group& group) {
    int sum = 0;
    for (const Tile* t : group) sum += t->Number;
    return sum;
}

Group WithoutJokers(const Group& tiles, const Group& okeyTiles) {
    Group plain;
    plain.reserve(tiles.size());
    for (Tile* t : tiles)
        if (!Holds(okeyTiles, t)) plain.push_back(t);
    return plain;
}

// Calls f(first, last) for each stretch of equal keys of a list sorted by that key.
template <class Key, class F>
void ForEachStretch(const Group& sorted, Key key, F f) {
    for (std::size_t b = 0; b < sorted.size();) {
        std::size_t e = b + 1;
        while (e < sorted.size() && key(*sorted[e]) == key(*sorted[b])) ++e;
        f(sorted.begin() + b, sorted.begin() + e);
        b = e;
    }
}

// Sets by number, highest number first: the first tile of each colour. A set of two gets the
// placeholder joker when one is given.
void FormSets(Group tiles, Tile* placeholder, std::vector<Group>& candidates) {
    // Stable: each number keeps its tiles in their order, so colours count in order of first occurrence.
    std::stable_sort(tiles.begin(), tiles.end(), [](const Tile* a, const Tile* b) { return a->Number > b->Number; });
    ForEachStretch(tiles, [](const Tile& t) { return t.Number; }, [&](auto first, auto last) {
        Group set;
        for (auto it = first; it != last; ++it)
            if (std::none_of(set.begin(), set.end(), [it](const Tile* s) { return s->Color == (*it)->Color; }))
                set.push_back(*it);
        if (set.size() >= 3) {
            candidates.push_back(std::move(set));
        } else if (set.size() == 2 && placeholder) {
            set.push_back(placeholder);
            candidates.push_back(std::move(set));
        }
    });
}

// The tiles one colour after another, each colour highest first, the colours ordered by their
// highest tile (equal ones in the order in which the colours first occur).
Group ColourRecords(const Group& tiles) {
    struct Keyed {
        Tile* tile;
        int colourTop;
        int colourRank;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        int rank = static_cast<int>(i), top = tiles[i]->Number;
        for (std::size_t k = 0; k < tiles.size(); ++k) {
            if (tiles[k]->Color != tiles[i]->Color) continue;
            rank = std::min(rank, static_cast<int>(k));
            top = std::max(top, tiles[k]->Number);
        }
        keyed.push_back({tiles[i], top, rank});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.colourTop != b.colourTop) return a.colourTop > b.colourTop;
        if (a.colourRank != b.colourRank) return a.colourRank < b.colourRank;
        return a.tile->Number > b.tile->Number;
    });
    Group out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.tile);
    return out;
}

// Without a joker each colour gives at most the run down from its highest tile: a repeated
// number is passed over, and a gap ends the run for good.
void FormPlainRuns(const Group& colours, std::vector<Group>& candidates) {
    ForEachStretch(colours, [](const Tile& t) -> const std::string& { return t.Color; }, [&](auto first, auto last) {
        Group run;
        for (auto it = first; it != last; ++it) {
            Tile* t = *it;
            if (run.empty() || t->Number == run.back()->Number - 1) {
                run.push_back(t);
            } else if (it + 1 != last) {
                continue;
            } else {
                if (run.size() >= 3) candidates.push_back(run);
                run = {t};
            }
        }
        if (run.size() >= 3) candidates.push_back(std::move(run));
    });
}

// With a joker: one placeholder for all colours fills one gap or ends one run at its low end;
// any other break starts a new run.
void FormJokerRuns(const Group& colours, Tile* placeholder, std::vector<Group>& candidates) {
    bool jokerFree = true;
    ForEachStretch(colours, [](const Tile& t) -> const std::string& { return t.Color; }, [&](auto first, auto last) {
        Group run;
        for (auto it = first; it != last; ++it) {
            Tile* t = *it;
            if (run.empty() || t->Number == run.back()->Number - 1) {
                run.push_back(t);
            } else if (jokerFree && t->Number == run.back()->Number - 2) {
                run.push_back(placeholder);
                run.push_back(t);
                jokerFree = false;
            } else if (jokerFree && run.size() >= 2) {
                run.push_back(placeholder);
                candidates.push_back(std::move(run));
                jokerFree = false;
                return;  // the rest of this colour forms no run
            } else {
                if (run.size() >= 3) candidates.push_back(run);
                run = {t};
            }
        }
        if (run.size() >= 3) candidates.push_back(std::move(run));
    });
}

}  // namespace

// A candidate's worth in the joker step: a riziko joker counts 0 wherever it stands.
int Player::SeriPuaniHesapla(const std::vector<Tile*>& seri) {
    const int n = static_cast<int>(seri.size());
    if (n == 0) return 0;
    for (std::size_t i = 0; i < seri.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (seri[i]->Number == seri[k]->Number) return n * seri.front()->Number;
    return n * (seri.front()->Number + seri.back()->Number) / 2;
}

TileGroup Player::AsHeldRecords(const std::vector<Tile*>& tiles) const {
    TileGroup records;
    records.reserve(tiles.size());
    for (const Tile* t : tiles)
        for (const TileRef& held : playerTiles)
            if (held.get() == t) {
                records.push_back(held);
                break;
            }
    return records;
}

void Player::SeriDiziOlustur() {
    Group held;
    held.reserve(playerTiles.size());
    for (const TileRef& t : playerTiles) held.push_back(t.get());
    Group seriyeGiremeyenlerListesi = held;
    Group remainingTiles = held;
    std::vector<Group> tempSeriListesi;
    std::vector<Group> bestSeriListesi;
    Group kullanilanTaslar;
    Group okeyTiles;
    for (Tile* t : held)
        if (IsBareJoker(*t)) okeyTiles.push_back(t);

    // Plain sets first; their tiles take no part in the runs.
    FormSets(WithoutJokers(held, okeyTiles), nullptr, tempSeriListesi);
    RemoveAllOf(seriyeGiremeyenlerListesi, tempSeriListesi);
    FormPlainRuns(ColourRecords(WithoutJokers(seriyeGiremeyenlerListesi, okeyTiles)), tempSeriListesi);

    // Highest sum first; the earliest candidate wins a tie.
    while (!tempSeriListesi.empty()) {
        int bestSum = 0;
        auto best = tempSeriListesi.end();
        for (auto it = tempSeriListesi.begin(); it != tempSeriListesi.end(); ++it) {
            if (Shares(*it, kullanilanTaslar)) continue;
            if (int sum = SumOf(*it); sum > bestSum) {
                bestSum = sum;
                best = it;
            }
        }
        if (best == tempSeriListesi.end()) break;
        kullanilanTaslar.insert(kullanilanTaslar.end(), best->begin(), best->end());
        bestSeriListesi.push_back(std::move(*best));
        tempSeriListesi.erase(best);
    }

    if (!okeyTiles.empty()) {
        Tile* placeholder = okeyTiles.front();
        tempSeriListesi.clear();
        RemoveAllOf(remainingTiles, bestSeriListesi);
        FormSets(WithoutJokers(remainingTiles, okeyTiles), placeholder, tempSeriListesi);
        RemoveAllOf(remainingTiles, tempSeriListesi);
        const bool jokerLeft = std::any_of(remainingTiles.begin(), remainingTiles.end(),
                                           [&okeyTiles](const Tile* t) { return Holds(okeyTiles, t); });
        if (jokerLeft) FormJokerRuns(ColourRecords(WithoutJokers(remainingTiles, okeyTiles)), placeholder, tempSeriListesi);

        // One group per joker: for the first, a placeholder candidate counts with the best of the
        // others that also hold the placeholder.
        for (Tile* joker : okeyTiles) {
            int bestValue = 0;
            Group bestGroup;
            auto source = tempSeriListesi.end();
            for (auto seriler = tempSeriListesi.begin(); seriler != tempSeriListesi.end(); ++seriler) {
                Group mevcutSeri = *seriler;
                std::replace(mevcutSeri.begin(), mevcutSeri.end(), placeholder, joker);
                const int s = SeriPuaniHesapla(mevcutSeri);
                bool sharing = false;
                for (auto other = tempSeriListesi.begin(); other != tempSeriListesi.end(); ++other) {
                    if (other == seriler || !Shares(mevcutSeri, *other)) continue;
                    sharing = true;
                    if (int value = s + SeriPuaniHesapla(*other); value > bestValue) {
                        bestValue = value;
                        bestGroup = mevcutSeri;
                        source = seriler;
                    }
                }
                if (!sharing && s > bestValue) {
                    bestValue = s;
                    bestGroup = std::move(mevcutSeri);
                    source = seriler;
                }
            }
            if (source != tempSeriListesi.end()) {
                bestSeriListesi.push_back(std::move(bestGroup));
                tempSeriListesi.erase(source);
            }
        }
    }

    seriyeGiremeyenlerListesi = held;
    RemoveAllOf(seriyeGiremeyenlerListesi, bestSeriListesi);
    std::vector<TileGroup> groups;
    groups.reserve(bestSeriListesi.size());
    for (const Group& g : bestSeriListesi) groups.push_back(AsHeldRecords(g));
    gameManager->TaslariYerlestir(groups, AsHeldRecords(seriyeGiremeyenlerListesi));
}

void Player::CiftDiziOlustur() {
    std::vector<TileGroup> ciftListesi;
    std::vector<TileRef> seriyeGiremeyenlerListesi;
    const std::size_t n = playerTiles.size();
    std::vector<bool> seen(n), paired(n);
    // The faces in the order they first occur; each face's tiles paired off in their order.
    for (std::size_t i = 0; i < n; ++i) {
        if (seen[i]) continue;
        std::vector<std::size_t> same;
        for (std::size_t k = i; k < n; ++k)
            if (playerTiles[k]->Number == playerTiles[i]->Number && playerTiles[k]->Color == playerTiles[i]->Color) {
                same.push_back(k);
                seen[k] = true;
            }
        for (std::size_t j = 0; j + 1 < same.size(); j += 2) {
            ciftListesi.push_back({playerTiles[same[j]], playerTiles[same[j + 1]]});
            paired[same[j]] = paired[same[j + 1]] = true;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!paired[i]) seriyeGiremeyenlerListesi.push_back(playerTiles[i]);
    gameManager->TaslariYerlestir(ciftListesi, seriyeGiremeyenlerListesi);
}
