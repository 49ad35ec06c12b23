// The human's rack reading and the two arrange buttons on random 15-tile racks.
#include <benchmark/benchmark.h>
#include <random>
#include <vector>
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "player/Player.hpp"
#include "scenes/Scenes.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/PieceHandler.hpp"

namespace {

// What one held tile shows in one rack. A joker carries an empty colour and number 0, so the flag
// is what marks it.
struct RackFace {
    std::string color;
    int number;
    bool joker;
};

// A dealt table (the first hand, a riziko hand) whose human holds 15 tiles; each rack gives those
// pieces new faces and places.
class RackBench {
public:
    RackBench() : engine_(backend_, EngineConfig{}) {
        engine_.log().SetSink(nullptr);
        RegisterScenes(engine_);
        engine_.LoadScene(kTableScene);
        engine_.RunFrame();
        player_ = engine_.scene().FindByType<Player>();
        game_ = engine_.scene().FindByType<GameManager>();
        // Tops the dealt hand up to the 15 records that Apply indexes. Each added piece leaves the
        // end of the spawned pieces, so it is not in the pile and in the hand at once.
        while (player_->playerTiles.size() < 15) {
            GameObject* piece = game_->spawnedPieces.back();
            game_->spawnedPieces.pop_back();
            const auto* ph = piece->GetComponent<PieceHandler>();
            player_->CreateTile(piece, ph->color, ph->number);
        }
        // The fixed seed gives every RackBench the same 64 racks, so the benchmarks below work on
        // equal input and can be compared between runs.
        std::mt19937 random(11);
        const char* colours[] = {"black", "blue", "red", "yellow"};
        for (int r = 0; r < kRacks; ++r) {
            Rack rack;
            for (int k = 0; k < 15; ++k) {
                // Each tile is a joker with chance 1 in 15, about one a rack, but a rack may have
                // none or several. Faces are drawn independently, so a face can also turn up more
                // than twice.
                bool joker = random() % 15 == 0;
                rack.faces.push_back({joker ? "" : colours[random() % 4], joker ? 0 : static_cast<int>(random() % 13) + 1, joker});
            }
            // Stretches of one to five tiles with gaps between, as a player lays a rack out.
            int slot = 0;
            for (int k = 0; k < 15; ++k) {
                rack.slots.push_back(slot++);
                if (random() % 3 == 0) ++slot;
            }
            racks_.push_back(std::move(rack));
        }
    }

    Player& player() { return *player_; }

    // Puts rack r in place: faces, records and slots.
    void Apply(int r) {
        // The callers' counter only grows; the remainder wraps it, so pass 64 gets rack 0 again.
        const Rack& rack = racks_[r % kRacks];
        // Empties every slot first, or pieces from the previous rack would stay where this one has
        // gaps.
        for (GameObject* slot : game_->istakaDestinations) slot->GetComponent<IstakaDestination>()->piece = nullptr;
        for (int k = 0; k < 15; ++k) {
            Tile& record = *player_->playerTiles[k];
            auto* ph = record.Obj->GetComponent<PieceHandler>();
            // The record and its piece get the same face, and every field is rewritten, so nothing
            // an earlier pass left in them carries over.
            ph->color = record.Color = rack.faces[k].color;
            ph->number = record.Number = rack.faces[k].number;
            ph->isOkey = rack.faces[k].joker;
            // Only slots 0 to 25 are filled. With gaps after 12 of the first 14 tiles, the last
            // one falls on slot 26: it stays among the held tiles but lies on no slot.
            if (rack.slots[k] < 26) game_->istakaDestinations[rack.slots[k]]->GetComponent<IstakaDestination>()->piece = record.Obj;
        }
    }

private:
    static constexpr int kRacks = 64;
    struct Rack {
        std::vector<RackFace> faces;
        std::vector<int> slots;
    };
    // Declared before the engine, which is constructed with it and so must also be destroyed
    // first.
    HeadlessBackend backend_;
    Engine engine_;
    Player* player_ = nullptr;
    GameManager* game_ = nullptr;
    std::vector<Rack> racks_;
};

// The table and the racks are built before the loop and so stay out of the timing; Apply is inside
// it.
void ReadRack(benchmark::State& state, bool isDouble) {
    RackBench bench;
    int r = 0;
    for (auto _ : state) {
        bench.Apply(r++);
        bench.player().ArrangeTiles(isDouble);
        benchmark::DoNotOptimize(bench.player().strongGroups.data());
    }
}

void ArrangeRunsAndSets(benchmark::State& state) {
    RackBench bench;
    int r = 0;
    for (auto _ : state) {
        bench.Apply(r++);
        // Pressed on a newly laid rack each time, since pressing again on its own result would
        // measure a rack already arranged.
        bench.player().SeriDiziOlustur();
    }
}

void ArrangePairs(benchmark::State& state) {
    RackBench bench;
    int r = 0;
    for (auto _ : state) {
        bench.Apply(r++);
        bench.player().CiftDiziOlustur();
    }
}

}  // namespace

// Each pass also puts one of 64 random racks in place (about 0.1 µs).
BENCHMARK_CAPTURE(ReadRack, RunsAndSets, false)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ReadRack, Pairs, true)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ArrangeRunsAndSets)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ArrangePairs)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
