/*
 * Keeps the window run's log in a file and falls back to the terminal when there is none. Open
 * sets file_ on success, Write tests it for each line, and the destructor closes it.
 */
#include "app/LogFile.hpp"
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

// "/a/b/store" gives "/a/b/okey.log"; a bare file name gives a relative "okey.log".
std::string LogFile::PathBeside(const std::string& storePath) {
    std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
    return (folder / "okey.log").string();
}

bool LogFile::Open(const std::string& path, std::string& why) {
    std::error_code ec;
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // Never through a link: truncating would empty whatever file it points at.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A folder that could not be created is the root cause, so its message is preferred to the
        // one from open.
        why = errno == ELOOP ? "it is a symbolic link" : ec ? ec.message() : std::strerror(errno);
        return false;
    }
    file_ = ::fdopen(fd, "w");
    if (!file_) {
        // Read before close, which may change errno.
        why = std::strerror(errno);
        ::close(fd);
    }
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
