#include "app/HeadlessRun.hpp"
#include <random>
#include "app/MatchDriver.hpp"
#include "platform/Engine.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/QuitSignals.hpp"

int RunHeadless(const Options& options, std::FILE* out) {
    // Line by line, so that whatever ends the run, every line printed is whole.
    std::setvbuf(out, nullptr, _IOLBF, BUFSIZ);
    QuitSignals signals;
    HeadlessBackend backend;
    backend.PrintLabelsTo(out);
    EngineConfig config;
    config.seed = options.seed ? *options.seed : std::random_device{}();
    config.storePath = options.prefsPath.empty() ? KeyValueStore::DefaultPath() : options.prefsPath;
    config.debugDraw = DebugDrawWanted();
    Engine engine(backend, config);
    MatchDriver driver(engine, options);
    while (true) {
        engine.RunFrame();
        if (int signal = QuitSignals::Received()) {
            engine.Quit();
            std::fflush(out);
            return QuitSignals::ExitStatus(signal);
        }
        switch (driver.AfterFrame()) {
            case MatchDriver::State::Playing: break;
            case MatchDriver::State::Done:
                engine.Quit();
                std::fflush(out);
                return 0;
            case MatchDriver::State::OutOfTime:
                engine.Quit();
                std::fflush(out);
                std::fprintf(stderr, "okey: stopped after %g seconds of game time (--max-seconds) before the match ended\n",
                             options.maxSeconds);
                return 3;
        }
    }
}
