#pragma once
#include <functional>
#include <string>

enum class LogLevel { Info, Warning, Error };

// Development messages; never shown to the player.
class Logger {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    Logger();
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    void Write(LogLevel level, const std::string& message) const { if (sink_) sink_(level, message); }
    static const char* LevelName(LogLevel level);
private:
    Sink sink_;
};

class Log {
public:
    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    // A debug ray is a drawing aid of the window, shown only with EngineConfig::debugDraw;
    // headless it does nothing.
    static void DrawRay(float x, float y, float z, float dx, float dy, float dz, float seconds);
};
