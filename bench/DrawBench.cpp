// Drawing needs the window backend; a build without it has nothing to measure here.
#ifdef OKEY_HAS_WINDOW
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include "platform/Engine.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "scenes/Scenes.hpp"

// One frame of the dealt table at 2400x1080 with the software renderer, offscreen: clear,
// sprites, widgets and present, as the window does every frame. The read-back variant adds
// what the window test and the screenshot cost.
static void DrawDealtTable(benchmark::State& state, bool readBack) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    SdlBackend backend;
    std::string error;
    if (!backend.Open(2400, 1080, &error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    backend.KeepFrames(readBack);
    EngineConfig config;
    config.seed = 5;
    Engine engine(backend, config);
    RegisterScenes(engine);
    engine.LoadScene(kTableScene);
    // Deal, and let the faces and the text be made, as the first frames do.
    for (int i = 0; i < 3; ++i) engine.RunFrame();
    for (auto _ : state) backend.Draw(engine.scene());
}
BENCHMARK_CAPTURE(DrawDealtTable, present, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawDealtTable, present_and_read_back, true)->Unit(benchmark::kMillisecond);
#endif
