#include "app/WindowRun.hpp"
#include "app/LogFile.hpp"
#include <cstdio>
#include <random>
#include "app/AdsSettings.hpp"
#include "platform/Engine.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/QuitSignals.hpp"
#include "scenes/Scenes.hpp"

#ifdef OKEY_HAS_WINDOW
#include "platform/sdl/SdlBackend.hpp"

int RunWindow(const Options& options) {
    // Before the window opens: SDL then leaves these signals to us instead of taking them over.
    QuitSignals signals;
    SdlBackend backend;
    std::string error;
    if (!backend.Open(options.windowWidth, options.windowHeight, &error)) {
        std::fprintf(stderr, "no display: run with --headless\n(%s)\n", error.c_str());
        return 1;
    }
    EngineConfig config;
    config.seed = options.seed ? *options.seed : std::random_device{}();
    config.storePath = options.prefsPath.empty() ? KeyValueStore::DefaultPath() : options.prefsPath;
    config.debugDraw = DebugDrawWanted();
    // Opened before the engine reads the store, so that every warning of the run is in it. A store
    // kept in memory has no folder for it, and its lines stay on the terminal.
    LogFile logFile;  // outlives the engine, whose log writes to it
    if (KeyValueStore::CanKeepOnDisk(config.storePath)) {
        const std::string logPath = LogFile::PathBeside(config.storePath);
        std::string why;
        if (logFile.Open(logPath, why)) std::fprintf(stderr, "okey: the development log is in %s\n", logPath.c_str());
        else logFile.Write(LogLevel::Warning, "cannot write " + logPath + " (" + why + "); the development log stays here");
    }
    config.logSink = [&logFile](LogLevel level, const std::string& m) { logFile.Write(level, m); };
    Engine engine(backend, config);
    SceneSettings settings{options.turnTimeout};
    settings.adsAppKey = LoadAdsAppKey(engine.log());
    RegisterScenes(engine, settings);
    engine.LoadScene(kTableScene);
    // A quit signal ends the game as closing the window does.
    while (!backend.QuitRequested() && !QuitSignals::Received()) engine.RunFrame();
    engine.Quit();
    const int signal = QuitSignals::Received();
    return signal ? QuitSignals::ExitStatus(signal) : 0;
}
#else
int RunWindow(const Options&) {
    std::fprintf(stderr, "this build has no window: run with --headless\n");
    return 1;
}
#endif
