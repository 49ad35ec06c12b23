// Drawing needs the window backend; a build without it has nothing to measure here.
#ifdef OKEY_HAS_WINDOW
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include "platform/Engine.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "scenes/Scenes.hpp"

namespace {
enum class Frame { Drawn, DrawnAndReadBack, Unchanged };

// One frame of the dealt table at 2400x1080 with the software renderer, offscreen. Drawn: the
// whole frame is drawn and presented (clear, sprites, widgets), as whenever the table changes;
// the read-back adds what the window test and the screenshot cost. Unchanged: what an idle
// table costs the backend, working out the frame and finding it already shown.
void DrawDealtTable(benchmark::State& state, Frame frame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    SdlBackend backend;
    std::string error;
    if (!backend.Open(2400, 1080, &error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    backend.KeepFrames(frame == Frame::DrawnAndReadBack);
    EngineConfig config;
    config.seed = 5;
    Engine engine(backend, config);
    RegisterScenes(engine);
    engine.LoadScene(kTableScene);
    // Deal, and let the faces and the text be made, as the first frames do.
    for (int i = 0; i < 3; ++i) engine.RunFrame();
    backend.Draw(engine.scene());
    const auto presentedBefore = backend.presentedFrames();
    for (auto _ : state) {
        if (frame != Frame::Unchanged) backend.ForceRedraw();
        backend.Draw(engine.scene());
    }
    const auto presented = backend.presentedFrames() - presentedBefore;
    const auto expected = frame == Frame::Unchanged ? 0 : static_cast<std::uint64_t>(state.iterations());
    if (presented != expected)
        state.SkipWithError("the frames presented are not the ones measured");
}
}  // namespace

BENCHMARK_CAPTURE(DrawDealtTable, present, Frame::Drawn)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawDealtTable, present_and_read_back, Frame::DrawnAndReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawDealtTable, unchanged, Frame::Unchanged)->Unit(benchmark::kMicrosecond);
#endif
