#pragma once
#include <cstdio>
#include <string>
#include "platform/Log.hpp"

// The window's development log: every line goes to a file, replaced at each start, and only
// warnings and errors also reach the terminal.
class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile();

    // The log file that lies beside the store file.
    static std::string PathBeside(const std::string& storePath);
    // Replaces the file, never through a symbolic link; a new one is its owner's only. False, with
    // the reason, when it cannot be written: the lines then go to the terminal.
    bool Open(const std::string& path, std::string& why);
    // Writes a line where it belongs. Each line is flushed, so a crash or a signal keeps it whole.
    void Write(LogLevel level, const std::string& message);

private:
    std::FILE* file_ = nullptr;
};
