#include "app/HeadlessRun.hpp"
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include "app/MatchDriver.hpp"
#include "platform/Engine.hpp"
#include "platform/OutputStream.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/QuitSignals.hpp"

namespace {
// Ends the run: the quit steps and the save come before the output is flushed, so a reader that
// is stuck or gone cannot cost the store. Output that could not be written ends the run as a
// command line tool ends: quietly when the reader has gone, with one message otherwise.
int Finish(Engine& engine, OutputStream& labels, OutputStream& log, int code, const std::string& message = {}) {
    engine.Quit();
    if (!message.empty()) log.WriteLine({message});
    labels.Flush();
    log.Flush();
    if (int signal = QuitSignals::Received()) return QuitSignals::ExitStatus(signal);
    if (labels.error() == EPIPE || log.error() == EPIPE) return QuitSignals::ExitStatus(SIGPIPE);
    if (labels.error()) {
        log.WriteLine({"okey: cannot write to standard output: ", std::strerror(labels.error())});
        log.Flush();
    }
    return labels.error() || log.error() ? 1 : code;
}
}  // namespace

int RunHeadless(const Options& options, std::FILE* out) {
    std::fflush(out);  // what was printed before comes first
    QuitSignals signals;
    OutputStream labels(fileno(out));
    OutputStream log(STDERR_FILENO);
    HeadlessBackend backend;
    backend.PrintLabelsTo(labels);
    EngineConfig config;
    config.seed = options.seed ? *options.seed : std::random_device{}();
    config.storePath = options.prefsPath.empty() ? KeyValueStore::DefaultPath() : options.prefsPath;
    config.debugDraw = DebugDrawWanted();
    Engine engine(backend, config);
    engine.log().SetSink([&log](LogLevel level, const std::string& m) {
        log.WriteLine({"[", Logger::LevelName(level), "] ", m});
    });
    MatchDriver driver(engine, options);
    while (true) {
        engine.RunFrame();
        if (QuitSignals::Received() || labels.error() || log.error()) return Finish(engine, labels, log, 0);
        switch (driver.AfterFrame()) {
            case MatchDriver::State::Playing: break;
            case MatchDriver::State::Done: return Finish(engine, labels, log, 0);
            case MatchDriver::State::OutOfTime: {
                char text[160];
                std::snprintf(text, sizeof text,
                              "okey: stopped after %g seconds of game time (--max-seconds) before the match ended",
                              options.maxSeconds);
                return Finish(engine, labels, log, 3, text);
            }
        }
    }
}
