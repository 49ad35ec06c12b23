/*
 * Sends messages to the current engine's logger, whose sink prints to standard error until SetSink
 * replaces it. The static Log functions look the engine up at each call, so they follow whichever
 * one is current.
 */
#include "platform/Log.hpp"
#include <cstdio>
#include "platform/Engine.hpp"

Logger::Logger()
    : sink_([](LogLevel level, const std::string& m) {
          std::fprintf(stderr, "[%s] %s\n", LevelName(level), m.c_str());
      }) {}

const char* Logger::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached by a value outside the enum, so the caller still gets a printable name.
    return "info";
}

void Log::Info(const std::string& m) { Engine::Current().log().Write(LogLevel::Info, m); }
void Log::Warning(const std::string& m) { Engine::Current().log().Write(LogLevel::Warning, m); }
void Log::Error(const std::string& m) { Engine::Current().log().Write(LogLevel::Error, m); }

void Log::DrawRay(float x, float y, float z, float dx, float dy, float dz, float seconds) {
    Engine& engine = Engine::Current();
    // A drawing aid for development; the player never sees it.
    if (engine.debugDraw()) engine.backend().DrawRay({x, y, z}, {dx, dy, dz}, seconds);
}
