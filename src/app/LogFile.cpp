#include "app/LogFile.hpp"
#include <filesystem>
#include <system_error>

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

std::string LogFile::PathBeside(const std::string& storePath) {
    std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
    return (folder / "okey.log").string();
}

bool LogFile::Open(const std::string& path) {
    std::error_code ec;
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void LogFile::Write(LogLevel level, const std::string& message) {
    const char* name = Logger::LevelName(level);
    if (file_) {
        std::fprintf(file_, "[%s] %s\n", name, message.c_str());
        std::fflush(file_);
    }
    if (!file_ || level != LogLevel::Info) std::fprintf(stderr, "[%s] %s\n", name, message.c_str());
}
