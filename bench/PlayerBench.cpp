// The human's opening press and one lay-off press, on tables drawn at random.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <vector>
#include "bot/Bot.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "player/Player.hpp"
#include "scenes/Scenes.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/OpenManager.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

namespace {

constexpr int kTables = 256;

// A dealt table in the human's turn after the draw; the hand is a riziko hand, so the jokers
// are pieces 104 and 105 and every other piece keeps its face.
class BenchTable {
public:
    BenchTable() : engine_(backend_, EngineConfig{}) {
        engine_.log().SetSink(nullptr);
        RegisterScenes(engine_);
        engine_.store().SetInt("currentPlayerIndex", 3);
        engine_.LoadScene(kTableScene);
        engine_.RunFrame();
        Scene& scene = engine_.scene();
        for (auto& o : scene.objects())
            if (o->GetComponent<PieceHandler>()) pieces.push_back(o.get());
        game = scene.FindByType<GameManager>();
        open = scene.FindByType<OpenManager>();
        player = scene.FindByType<Player>();
        turns = scene.FindByType<TurnSystem>();
        game->canTakePieceFromMid = false;
    }

    GameObject* Face(int colour, int number, int copy) { return pieces[26 * colour + 2 * (number - 1) + copy]; }
    TileRef Record(GameObject* piece) {
        const auto* ph = piece->GetComponent<PieceHandler>();
        return MakeTile(piece, ph->color, ph->number);
    }

    // Puts these pieces on these slots and makes them the held tiles, nothing else on the rack.
    void LayRack(const std::vector<std::pair<int, GameObject*>>& rack, std::vector<TileRef>& records) {
        for (GameObject* slot : game->istakaDestinations) slot->GetComponent<IstakaDestination>()->RemovePiece();
        for (auto& [slot, piece] : rack) game->istakaDestinations[slot]->GetComponent<IstakaDestination>()->SetPiece(piece);
        player->playerTiles = records;
    }

    std::vector<GameObject*> pieces;
    GameManager* game = nullptr;
    OpenManager* open = nullptr;
    Player* player = nullptr;
    TurnSystem* turns = nullptr;

private:
    HeadlessBackend backend_;
    Engine engine_;
};

// Draws distinct pieces for runs, sets and loose tiles.
class Dealer {
public:
    Dealer(BenchTable& table, std::mt19937& random) : table_(table), random_(random), used_(106, false) {}

    // A run of the given length, or an empty group when its pieces are taken.
    std::vector<GameObject*> Run(int length) {
        const int colour = Pick(0, 3), start = Pick(1, 14 - length), copy = Pick(0, 1);
        std::vector<GameObject*> run;
        for (int n = start; n < start + length; ++n) run.push_back(table_.Face(colour, n, copy));
        return Take(run);
    }
    std::vector<GameObject*> Set(int size) {
        std::vector<int> colours = {0, 1, 2, 3};
        std::shuffle(colours.begin(), colours.end(), random_);
        const int number = Pick(1, 13), copy = Pick(0, 1);
        std::vector<GameObject*> set;
        for (int k = 0; k < size; ++k) set.push_back(table_.Face(colours[k], number, copy));
        return Take(set);
    }
    GameObject* Loose() {
        for (;;) {
            std::vector<GameObject*> one = Take({table_.pieces[Pick(0, 105)]});
            if (!one.empty()) return one.front();
        }
    }
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::vector<GameObject*> Take(std::vector<GameObject*> group) {
        for (GameObject* p : group)
            if (used_[Index(p)]) return {};
        for (GameObject* p : group) used_[Index(p)] = true;
        return group;
    }
    int Index(GameObject* p) const {
        return static_cast<int>(std::find(table_.pieces.begin(), table_.pieces.end(), p) - table_.pieces.begin());
    }
    BenchTable& table_;
    std::mt19937& random_;
    std::vector<bool> used_;
};

struct Scenario {
    std::vector<std::pair<int, GameObject*>> rack;
    std::vector<TileRef> held;
    std::vector<std::vector<TileGroup>> melds;  // by seat
    std::array<int, 4> openings{};
    int seat = 0, meld = 0;
    bool first = false;
};

// Groups laid out on the rack one slot apart, from slot 0; false when they are more than a hand.
bool OnRack(Scenario& s, BenchTable& table, const std::vector<std::vector<GameObject*>>& groups) {
    std::size_t tiles = 0, slots = 0;
    for (auto& g : groups) {
        tiles += g.size();
        slots += g.size() + 1;
    }
    if (tiles > 15 || slots > 27) return false;
    int slot = 0;
    for (auto& g : groups) {
        for (GameObject* p : g) {
            s.rack.emplace_back(slot++, p);
            s.held.push_back(table.Record(p));
        }
        ++slot;
    }
    return true;
}

void Restore(BenchTable& table, const Scenario& s) {
    std::vector<TileRef> held;
    for (auto& t : s.held) held.push_back(MakeTile(t->Obj, t->Color, t->Number));
    table.LayRack(s.rack, held);
    for (int seat = 0; seat < 4; ++seat) {
        table.open->tileList[seat].clear();
        table.open->subGroupType[seat].clear();
        for (auto& meld : s.melds[seat]) {
            TileGroup copy;
            for (auto& t : meld) copy.push_back(MakeTile(t->Obj, t->Color, t->Number));
            table.open->tileList[seat].push_back(copy);
            table.open->subGroupType[seat].push_back(0);
        }
        table.open->firstTileSums[seat] = s.openings[seat];
    }
    table.player->isOpened = !s.melds[0].empty();
    table.player->openedDouble = false;
}

// Times the press alone; the table is put back before each one. The counter is the share of
// presses that moved tiles to the table.
template <class Press>
void Measure(benchmark::State& state, BenchTable& table, const std::vector<Scenario>& scenarios, Press press) {
    std::size_t k = 0;
    double moved = 0;
    for (auto _ : state) {
        const Scenario& s = scenarios[k++ % scenarios.size()];
        Restore(table, s);
        for (int seat = 0; seat < 4; ++seat)
            if (!s.melds[seat].empty()) table.open->PlaceTiles(seat, true);
        auto start = std::chrono::steady_clock::now();
        press(s);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(table.player->playerTiles.data());
        if (table.player->playerTiles.size() < s.held.size()) moved += 1;
    }
    state.counters["moved"] = benchmark::Counter(moved, benchmark::Counter::kAvgIterations);
}

}  // namespace

// A first opening with runs and sets: two to four melds worth more than 50 and more than the bots'
// openings, and a few loose tiles.
static void OpenTilesPress(benchmark::State& state) {
    BenchTable table;
    std::mt19937 random(11);
    std::vector<Scenario> scenarios;
    while (scenarios.size() < kTables) {
        Dealer deal(table, random);
        Scenario s;
        s.melds.resize(4);
        std::vector<std::vector<GameObject*>> groups;
        int value = 0;
        for (int m = deal.Pick(2, 4); m > 0; --m) {
            auto g = deal.Pick(0, 1) ? deal.Run(deal.Pick(3, 5)) : deal.Set(deal.Pick(3, 4));
            if (g.empty()) continue;
            for (GameObject* p : g) value += p->GetComponent<PieceHandler>()->number;
            groups.push_back(g);
        }
        if (value <= 50) continue;
        for (int l = deal.Pick(1, 4); l > 0; --l) groups.push_back({deal.Loose()});
        if (!OnRack(s, table, groups)) continue;
        for (int seat = 1; seat < 4; ++seat) s.openings[seat] = deal.Pick(0, 50);
        scenarios.push_back(std::move(s));
    }
    Measure(state, table, scenarios, [&](const Scenario&) { table.player->OpenTiles(false); });
}
BENCHMARK(OpenTilesPress)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// One lay-off press onto a random meld end of an opened table: one to four melds a seat, every seat
// opened, a rack of loose tiles and two-tile groups.
static void IslePress(benchmark::State& state) {
    BenchTable table;
    for (int seat = 1; seat < 4; ++seat) table.turns->players[seat]->GetComponent<Bot>()->isOpened = true;
    std::mt19937 random(13);
    std::vector<Scenario> scenarios;
    while (scenarios.size() < kTables) {
        Dealer deal(table, random);
        Scenario s;
        s.melds.resize(4);
        for (int seat = 0; seat < 4; ++seat)
            for (int m = deal.Pick(1, 4); m > 0; --m) {
                auto g = deal.Pick(0, 2) ? deal.Run(deal.Pick(3, 5)) : deal.Set(3);
                if (g.empty()) continue;
                TileGroup meld;
                for (GameObject* p : g) meld.push_back(table.Record(p));
                s.melds[seat].push_back(meld);
            }
        if (s.melds[0].empty()) continue;
        std::vector<std::vector<GameObject*>> groups;
        for (int l = deal.Pick(4, 8); l > 0; --l) groups.push_back({deal.Loose()});
        for (int w = deal.Pick(0, 2); w > 0; --w) {
            auto g = deal.Run(2);
            if (!g.empty()) groups.push_back(g);
        }
        if (!OnRack(s, table, groups)) continue;
        do s.seat = deal.Pick(0, 3);
        while (s.melds[s.seat].empty());
        s.meld = deal.Pick(0, static_cast<int>(s.melds[s.seat].size()) - 1);
        s.first = deal.Pick(0, 1) == 1;
        scenarios.push_back(std::move(s));
    }
    Measure(state, table, scenarios, [&](const Scenario& s) { table.player->Isle(s.seat, s.meld, s.first); });
}
BENCHMARK(IslePress)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
