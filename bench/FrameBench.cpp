#include <benchmark/benchmark.h>
#include "platform/Engine.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "scenes/Scenes.hpp"
#include "table/TurnSystem.hpp"

// One frame of the dealt table's logic, headless (no drawing): the human's turn with nothing
// pressed, so all 106 pieces poll the input and the turn slider runs down.
static void DealtTableFrame(benchmark::State& state) {
    HeadlessBackend backend;
    Engine engine(backend, EngineConfig{});
    engine.log().SetSink(nullptr);
    RegisterScenes(engine, SceneSettings{1e6f});
    engine.store().SetInt("currentPlayerIndex", 3);  // the human starts
    engine.LoadScene(kTableScene);
    for (int i = 0; i < 3; ++i) engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
}
BENCHMARK(DealtTableFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One bot turn as the engine plays it: from the start of seat 1's turn (the hand's first) to the
// turn passing, its one-second wait and animations included, on the virtual clock. Each pass
// loads a fresh table first, outside the timing.
static void OneBotTurn(benchmark::State& state) {
    HeadlessBackend backend;
    Engine engine(backend, EngineConfig{});
    engine.log().SetSink(nullptr);
    RegisterScenes(engine, SceneSettings{30});
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.store().SetInt("currentPlayerIndex", 0);  // seat 1 starts
        engine.LoadScene(kTableScene);
        engine.RunFrame();
        auto* turns = engine.scene().FindByType<TurnSystem>();
        state.ResumeTiming();
        while (turns->currentPlayerIndex == 1 && engine.pendingScene().empty()) {
            engine.RunFrame();
            ++frames;
        }
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(OneBotTurn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
