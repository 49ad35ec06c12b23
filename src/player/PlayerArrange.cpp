// The two arrange buttons: they search the held tiles by value (not by where they lie) and lay the
// rack out group by group, leftovers from the rack's far end. They change nothing but places.
#include <algorithm>
#include <string>
#include <vector>
#include "player/Player.hpp"
#include "table/GameManager.hpp"

namespace {

// A riziko hand's joker as long as no reading has given it a number; in a normal hand no tile is one.
bool IsBareJoker(const Tile& t) { return t.Number == 0 && t.Color.empty(); }

bool Holds(const TileGroup& group, const Tile* tile) {
    return std::any_of(group.begin(), group.end(), [tile](const TileRef& t) { return t.get() == tile; });
}

bool HoldsAny(const std::vector<TileGroup>& groups, const Tile* tile) {
    return std::any_of(groups.begin(), groups.end(), [tile](const TileGroup& g) { return Holds(g, tile); });
}

bool Shares(const TileGroup& a, const TileGroup& b) {
    return std::any_of(a.begin(), a.end(), [&b](const TileRef& t) { return Holds(b, t.get()); });
}

void RemoveAllOf(std::vector<TileRef>& list, const std::vector<TileGroup>& groups) {
    std::erase_if(list, [&groups](const TileRef& t) { return HoldsAny(groups, t.get()); });
}

int SumOf(const TileGroup& group) {
    int sum = 0;
    for (auto& t : group) sum += t->Number;
    return sum;
}

// Groups the tiles by a key, in the order in which each key first occurs, each group keeping
// its tiles in their order.
template <class Key>
std::vector<TileGroup> GroupBy(const std::vector<TileRef>& tiles, Key key) {
    std::vector<TileGroup> groups;
    for (const TileRef& t : tiles) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const TileGroup& g) { return key(*g.front()) == key(*t); });
        if (it == groups.end()) groups.push_back({t});
        else it->push_back(t);
    }
    return groups;
}

// The tiles that are no joker of okeyTiles.
std::vector<TileRef> WithoutJokers(const std::vector<TileRef>& tiles, const TileGroup& okeyTiles) {
    std::vector<TileRef> plain;
    for (const TileRef& t : tiles)
        if (!Holds(okeyTiles, t.get())) plain.push_back(t);
    return plain;
}

// Sets by number, highest number first: the first tile of each colour. A set of two gets the
// placeholder joker when one is given.
void FormSets(const std::vector<TileRef>& tiles, const TileRef& placeholder, std::vector<TileGroup>& candidates) {
    std::vector<TileGroup> byNumber = GroupBy(tiles, [](const Tile& t) { return t.Number; });
    std::stable_sort(byNumber.begin(), byNumber.end(),
                     [](const TileGroup& a, const TileGroup& b) { return a.front()->Number > b.front()->Number; });
    for (const TileGroup& same : byNumber) {
        TileGroup set;
        for (const TileRef& t : same)
            if (std::none_of(set.begin(), set.end(), [&t](const TileRef& s) { return s->Color == t->Color; }))
                set.push_back(t);
        if (set.size() >= 3) candidates.push_back(std::move(set));
        else if (set.size() == 2 && placeholder) {
            set.push_back(placeholder);
            candidates.push_back(std::move(set));
        }
    }
}

// One record per colour: its tiles highest first; the colours ordered by their highest tile.
std::vector<TileGroup> ColourRecords(const std::vector<TileRef>& tiles) {
    std::vector<TileGroup> colours = GroupBy(tiles, [](const Tile& t) { return t.Color; });
    for (TileGroup& taslar : colours)
        std::stable_sort(taslar.begin(), taslar.end(), [](const TileRef& a, const TileRef& b) { return a->Number > b->Number; });
    std::stable_sort(colours.begin(), colours.end(),
                     [](const TileGroup& a, const TileGroup& b) { return a.front()->Number > b.front()->Number; });
    return colours;
}

// Without a joker each colour gives at most the run down from its highest tile: a repeated
// number is passed over, and a gap ends the run for good.
void FormPlainRuns(const std::vector<TileGroup>& colours, std::vector<TileGroup>& candidates) {
    for (const TileGroup& taslar : colours) {
        TileGroup run;
        for (std::size_t k = 0; k < taslar.size(); ++k) {
            const TileRef& t = taslar[k];
            if (run.empty() || t->Number == run.back()->Number - 1) {
                run.push_back(t);
            } else if (k + 1 < taslar.size()) {
                continue;
            } else {
                if (run.size() >= 3) candidates.push_back(run);
                run = {t};
            }
        }
        if (run.size() >= 3) candidates.push_back(run);
    }
}

// With a joker: one placeholder for every colour fills one gap or ends one run at its low end;
// any other break starts a new run.
void FormJokerRuns(const std::vector<TileGroup>& colours, const TileRef& placeholder, std::vector<TileGroup>& candidates) {
    bool jokerFree = true;
    for (const TileGroup& taslar : colours) {
        TileGroup run;
        bool ended = false;
        for (const TileRef& t : taslar) {
            if (run.empty() || t->Number == run.back()->Number - 1) {
                run.push_back(t);
            } else if (jokerFree && t->Number == run.back()->Number - 2) {
                run.push_back(placeholder);
                run.push_back(t);
                jokerFree = false;
            } else if (jokerFree && run.size() >= 2) {
                run.push_back(placeholder);
                candidates.push_back(run);
                jokerFree = false;
                ended = true;
                break;
            } else {
                if (run.size() >= 3) candidates.push_back(run);
                run = {t};
            }
        }
        if (!ended && run.size() >= 3) candidates.push_back(run);
    }
}

}  // namespace

int Player::SeriPuaniHesapla(const TileGroup& seri) {
    const int n = static_cast<int>(seri.size());
    if (n == 0) return 0;
    for (std::size_t i = 0; i < seri.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (seri[i]->Number == seri[k]->Number) return n * seri.front()->Number;
    return n * (seri.front()->Number + seri.back()->Number) / 2;
}

void Player::SeriDiziOlustur() {
    std::vector<TileRef> seriyeGiremeyenlerListesi = playerTiles;
    std::vector<TileRef> remainingTiles = playerTiles;
    std::vector<TileGroup> tempSeriListesi;
    std::vector<TileGroup> bestSeriListesi;
    TileGroup kullanilanTaslar;
    TileGroup okeyTiles;
    for (const TileRef& t : playerTiles)
        if (IsBareJoker(*t)) okeyTiles.push_back(t);

    // Plain sets first; their tiles take no part in the runs.
    FormSets(WithoutJokers(playerTiles, okeyTiles), nullptr, tempSeriListesi);
    RemoveAllOf(seriyeGiremeyenlerListesi, tempSeriListesi);
    FormPlainRuns(ColourRecords(WithoutJokers(seriyeGiremeyenlerListesi, okeyTiles)), tempSeriListesi);

    // Highest sum first; the earliest candidate wins a tie.
    while (!tempSeriListesi.empty()) {
        int bestSum = 0;
        auto best = tempSeriListesi.end();
        for (auto it = tempSeriListesi.begin(); it != tempSeriListesi.end(); ++it) {
            if (Shares(*it, kullanilanTaslar)) continue;
            int sum = SumOf(*it);
            if (sum > bestSum) { bestSum = sum; best = it; }
        }
        if (best == tempSeriListesi.end()) {
            tempSeriListesi.clear();
            break;
        }
        kullanilanTaslar.insert(kullanilanTaslar.end(), best->begin(), best->end());
        bestSeriListesi.push_back(std::move(*best));
        tempSeriListesi.erase(best);
    }

    if (!okeyTiles.empty()) {
        const TileRef& placeholder = okeyTiles.front();
        tempSeriListesi.clear();
        RemoveAllOf(remainingTiles, bestSeriListesi);
        FormSets(WithoutJokers(remainingTiles, okeyTiles), placeholder, tempSeriListesi);
        RemoveAllOf(remainingTiles, tempSeriListesi);
        std::vector<TileGroup> colours = ColourRecords(WithoutJokers(remainingTiles, okeyTiles));
        const bool jokerLeft = std::any_of(remainingTiles.begin(), remainingTiles.end(),
                                           [&okeyTiles](const TileRef& t) { return Holds(okeyTiles, t.get()); });
        if (jokerLeft) FormJokerRuns(colours, placeholder, tempSeriListesi);

        // One group per joker: for the first, a placeholder candidate counts with the best of the
        // others that also hold the placeholder.
        for (const TileRef& joker : okeyTiles) {
            int bestValue = 0;
            TileGroup bestGroup;
            auto source = tempSeriListesi.end();
            for (auto seriler = tempSeriListesi.begin(); seriler != tempSeriListesi.end(); ++seriler) {
                TileGroup mevcutSeri = *seriler;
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
                    bestGroup = mevcutSeri;
                    source = seriler;
                }
            }
            if (source != tempSeriListesi.end()) {
                bestSeriListesi.push_back(std::move(bestGroup));
                tempSeriListesi.erase(source);
            }
        }
    }

    seriyeGiremeyenlerListesi = playerTiles;
    RemoveAllOf(seriyeGiremeyenlerListesi, bestSeriListesi);
    gameManager->TaslariYerlestir(bestSeriListesi, seriyeGiremeyenlerListesi);
}

void Player::CiftDiziOlustur() {
    std::vector<TileRef> seriyeGiremeyenlerListesi = playerTiles;
    std::vector<TileGroup> ciftListesi;
    for (const TileGroup& same : GroupBy(playerTiles, [](const Tile& t) { return std::make_pair(t.Number, t.Color); }))
        for (std::size_t k = 0; k + 1 < same.size(); k += 2) ciftListesi.push_back({same[k], same[k + 1]});
    RemoveAllOf(seriyeGiremeyenlerListesi, ciftListesi);
    gameManager->TaslariYerlestir(ciftListesi, seriyeGiremeyenlerListesi);
}
