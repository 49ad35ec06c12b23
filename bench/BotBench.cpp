#include <benchmark/benchmark.h>
#include <vector>
#include "bot/Bot.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "scenes/Scenes.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

struct BotProbe {
    static void ArrangeTiles(Bot& b) { b.ArrangeTiles(); }
};

// One whole match of nine hands, headless at the usual frame rate, the human timing out after 0.5 s.
static void WholeMatch(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessBackend backend;
        EngineConfig config;
        config.seed = 3;
        Engine engine(backend, config);
        engine.log().SetSink(nullptr);
        RegisterScenes(engine, SceneSettings{0.5f});
        engine.LoadScene(kTableScene);
        int frames = 0;
        while (engine.scene().name() != kScoreboardScene && frames < 1000000) {
            engine.RunFrame();
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
        state.counters["frames"] = frames;
    }
}
BENCHMARK(WholeMatch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One reading of a 15-tile hand with runs, a set, partial melds, a second copy and a loose joker.
static void ArrangeFifteenTiles(benchmark::State& state) {
    HeadlessBackend backend;
    Engine engine(backend, EngineConfig{});
    engine.log().SetSink(nullptr);
    RegisterScenes(engine);
    engine.LoadScene(kTableScene);  // the first hand is a riziko hand: the jokers are pieces 104 and 105
    engine.RunFrame();
    std::vector<GameObject*> pieces;
    for (auto& o : engine.scene().objects())
        if (o->GetComponent<PieceHandler>()) pieces.push_back(o.get());
    auto record = [&pieces](int c) {
        const auto* ph = pieces[c]->GetComponent<PieceHandler>();
        return MakeTile(pieces[c], ph->color, ph->number);
    };
    auto index = [](int colour, int number, int copy = 0) { return 26 * colour + 2 * (number - 1) + copy; };
    Bot& bot = *engine.scene().FindByType<TurnSystem>()->players[1]->GetComponent<Bot>();
    bot.isDouble = false;
    bot.botTiles = {record(index(2, 3)), record(index(1, 7)),  record(index(0, 9)),    record(index(2, 4)),
                    record(index(3, 2)), record(index(1, 9)),  record(index(2, 11)),   record(index(0, 5)),
                    record(index(2, 5)), record(index(3, 9)),  record(index(0, 5, 1)), record(index(1, 8)),
                    record(104),         record(index(2, 12)), record(index(0, 13))};
    TileRef& joker = bot.botTiles[12];
    PieceHandler& jokerPiece = *joker->Obj->GetComponent<PieceHandler>();
    for (auto _ : state) {
        // The reading writes the joker's value; each pass starts from the dealt joker.
        joker->Number = 0;
        jokerPiece.number = 0;
        BotProbe::ArrangeTiles(bot);
        benchmark::DoNotOptimize(bot.strongGroups.data());
    }
}
BENCHMARK(ArrangeFifteenTiles)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);
