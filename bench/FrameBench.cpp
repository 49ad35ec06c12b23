#include <benchmark/benchmark.h>
#include "platform/Engine.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "scenes/Scenes.hpp"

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
