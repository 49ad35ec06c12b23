#include <benchmark/benchmark.h>
#include "platform/Engine.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "scenes/Scenes.hpp"

// One load of the table: the scene is built, set up and dealt (106 pieces).
static void TableLoad(benchmark::State& state) {
    HeadlessBackend backend;
    Engine engine(backend, EngineConfig{});
    engine.log().SetSink(nullptr);
    RegisterScenes(engine);
    for (auto _ : state) {
        engine.LoadScene(kTableScene);
        engine.RunFrame();
        benchmark::DoNotOptimize(engine.scene().objects().size());
    }
}
BENCHMARK(TableLoad)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

