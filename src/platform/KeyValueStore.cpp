#include "platform/KeyValueStore.hpp"
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include "platform/Engine.hpp"
#include "platform/Log.hpp"

namespace fs = std::filesystem;

namespace {
const char* kHeader = "okey-store 1";

bool ValidKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
    return true;
}

void Warn(const std::string& m) {
    if (Engine::HasCurrent()) Log::Warning(m);
    else std::fprintf(stderr, "[warning] %s\n", m.c_str());
}

std::string Reason(int error) { return std::strerror(error); }

// The file a path names after following its symbolic links, also when that file does not exist yet.
std::string FollowLinks(const std::string& path) {
    fs::path p = path;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p.string();
}

enum class PathKind { Absent, RegularFile, Other };

// What the path names after following its links. A dangling link is absent: a save makes its target.
PathKind Examine(const std::string& path, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::Other;
    if (errno == ENOENT || errno == ENOTDIR) return PathKind::Absent;
    why = Reason(errno);  // a loop of links, a folder we may not search, ...
    return PathKind::Other;
}

std::string NotAFileWarning(const std::string& path, const std::string& why) {
    return "store file " + path + (why.empty() ? " is not a regular file" : " cannot be examined (" + why + ")") +
           "; it is left as it is and the store is kept in memory for this run";
}

// mkstemp's six letters and digits after PREFIX.
bool IsTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A save holds an exclusive lock on its temporary file until the rename, and a save killed midway
// loses its lock with its process. So a temporary file of this store whose lock can be taken is a
// leftover, and only such a file is removed: never one in use, nor anything that is not a plain
// file of ours.
void RemoveLeftoverTemporaries(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path();
    const std::string prefix = fs::path(file).filename().string() + ".tmp.";
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!IsTemporaryName(it->path().filename().string(), prefix)) continue;
        const std::string tmp = it->path().string();
        struct stat named {}, opened {};
        if (::lstat(tmp.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) continue;
        const int fd = ::open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // Checked again once locked: the name must still be the file that was locked.
        if (::fstat(fd, &opened) == 0 && SameFile(named, opened) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(tmp.c_str(), &named) == 0 && SameFile(named, opened))
            ::unlink(tmp.c_str());
        ::close(fd);
    }
}

// Makes a temporary file beside FILE and locks it for the whole save; -1 with errno on failure.
int MakeLockedTemporary(const std::string& file, std::string& tmp) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = file + ".tmp.XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        // Another save's clean-up may take the file for a leftover before it is locked: a file it
        // holds, or one it removed meanwhile, is given up for a new one. A file system without
        // locks leaves the file unlocked, and no clean-up can then take it either.
        const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat mine {}, named {};
        if (!taken && ::fstat(fd, &mine) == 0 && ::stat(name.c_str(), &named) == 0 && SameFile(mine, named)) {
            tmp = name;
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

enum class ReadResult { Read, TooLarge, Unreadable };

// Reads at most the store's size limit; a larger file is refused without reading it whole.
ReadResult ReadSmallFile(const std::string& file, std::string& text, std::string& why) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (!ec && size > static_cast<std::uintmax_t>(KeyValueStore::kMaxFileBytes)) return ReadResult::TooLarge;
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = Reason(errno);
        return ReadResult::Unreadable;
    }
    std::vector<char> buffer(static_cast<std::size_t>(KeyValueStore::kMaxFileBytes) + 1);
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) {
        why = "read error";
        return ReadResult::Unreadable;
    }
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > static_cast<std::size_t>(KeyValueStore::kMaxFileBytes)) return ReadResult::TooLarge;
    text.assign(buffer.data(), got);
    return ReadResult::Read;
}

// Moves the file out of the way under a name no file has yet: FILE.corrupt, else FILE.corrupt.1, ...
bool SetAside(const std::string& file, std::string& asideName, std::string& why) {
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = file + ".corrupt" + (n == 0 ? "" : "." + std::to_string(n));
        std::error_code ec;
        if (fs::exists(fs::symlink_status(candidate, ec))) continue;
        if (std::rename(file.c_str(), candidate.c_str()) != 0) {
            why = Reason(errno);
            return false;
        }
        asideName = candidate;
        return true;
    }
    why = "every name for it is taken";
    return false;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

std::string KeyValueStore::DefaultPath() {
    // A relative XDG_STATE_HOME is invalid and ignored, as if it were unset.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/okey/prefs";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/state/okey/prefs";
    Warn("no state folder (neither an absolute XDG_STATE_HOME nor HOME is set); the store is kept in memory for this run");
    return "";
}

bool KeyValueStore::CanKeepOnDisk(const std::string& path) {
    std::string why;
    return !path.empty() && Examine(path, why) != PathKind::Other;
}

void KeyValueStore::Open(const std::string& path) {
    path_ = path;
    values_.clear();
    keepOffDisk_ = false;
    lastSaveWarning_.clear();
    if (path.empty()) return;
    const std::string file = FollowLinks(path);
    // Not checked by opening it: a pipe would block the start-up.
    std::string notAFile;
    const PathKind kind = Examine(path, notAFile);
    if (kind == PathKind::Absent) return;  // simply a first run
    if (kind == PathKind::Other) {
        keepOffDisk_ = true;
        Warn(NotAFileWarning(path, notAFile));
        return;
    }

    std::string text, why;
    const ReadResult result = ReadSmallFile(file, text, why);
    std::map<std::string, int> read;
    std::vector<std::string> badValues;
    int unreadableLines = 0;
    bool isStore = false;
    if (result == ReadResult::Read) {
        std::istringstream lines(text);
        std::string line;
        isStore = std::getline(lines, line) && line == kHeader;
        while (isStore && std::getline(lines, line)) {
            if (line.empty()) continue;
            const auto eq = line.find('=');
            const std::string key = line.substr(0, eq);
            if (eq == std::string::npos || !ValidKey(key)) {
                ++unreadableLines;
                continue;
            }
            const char* first = line.data() + eq + 1;
            const char* last = line.data() + line.size();
            int value = 0;
            auto [ptr, error] = std::from_chars(first, last, value);
            // Our own writes end every line; a last line without its newline may be cut off.
            const bool whole = !lines.eof();
            if (error != std::errc() || ptr != last || first == last || !whole) {
                badValues.push_back(key);
                read.erase(key);
                continue;
            }
            read[key] = value;
        }
    }

    std::string problem;
    if (result == ReadResult::TooLarge) problem = "is larger than 1 MB";
    else if (result == ReadResult::Unreadable) problem = "cannot be read (" + why + ")";
    else if (!isStore) problem = "is not a store";
    else if (unreadableLines > 0) problem = "has " + std::to_string(unreadableLines) + " line(s) that are not KEY=NUMBER";
    std::string badNote;
    for (const std::string& key : badValues) badNote += (badNote.empty() ? "" : ", ") + key;
    if (!badNote.empty()) badNote = "bad value for " + badNote + ", read as absent";

    if (!problem.empty()) {
        // What the store cannot read is never overwritten: it goes aside before anything is written.
        std::string aside, asideWhy;
        const bool keptReadable = isStore;
        if (SetAside(file, aside, asideWhy)) {
            Warn("store file " + path + " " + problem + "; set aside as " + aside +
                 (keptReadable ? "; keeping the keys it holds" : "; starting empty") +
                 (badNote.empty() ? "" : "; " + badNote));
        } else {
            keepOffDisk_ = true;
            Warn("store file " + path + " " + problem + " and cannot be set aside (" + asideWhy +
                 "); starting empty and leaving it as it is");
            return;
        }
        if (!keptReadable) return;
    } else if (!badNote.empty()) {
        Warn("store file " + path + ": " + badNote);
    }
    values_ = std::move(read);
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool KeyValueStore::Save() {
    if (path_.empty()) return true;
    if (keepOffDisk_) return false;  // said once already
    const std::string file = FollowLinks(path_);
    const fs::path folder = fs::path(file).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return SaveFailed("cannot be written: its folder " + folder.string() + " cannot be made (" + ec.message() + ")");
    }
    RemoveLeftoverTemporaries(file);

    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 0777;

    std::string text = std::string(kHeader) + '\n';
    for (auto& [k, v] : values_) text += k + '=' + std::to_string(v) + '\n';

    // A name of its own beside the file, so that the rename stays on one file system.
    std::string tmp;
    const int fd = MakeLockedTemporary(file, tmp);
    if (fd < 0) return SaveFailed("cannot be written: " + Reason(errno));
    std::string failed, notAFile;
    int error = 0;
    auto fail = [&](const char* what) {
        failed = what;
        error = errno;
    };
    if (!WriteAll(fd, text)) fail("cannot be written");
    else if (::fchmod(fd, mode) != 0) fail("cannot take its permissions");
    else if (::fsync(fd) != 0) fail("cannot be flushed to disk");
    // Checked last before the rename: a pipe, a device or a folder may have been put there since.
    else if (Examine(path_, notAFile) == PathKind::Other) keepOffDisk_ = true;
    // Renamed while still locked, so no other save's clean-up takes it meanwhile.
    else if (std::rename(tmp.c_str(), file.c_str()) != 0) fail("cannot be replaced");
    const bool renamed = failed.empty() && !keepOffDisk_;
    if (!renamed) ::unlink(tmp.c_str());
    ::close(fd);  // its data is already on disk
    if (keepOffDisk_) {
        Warn(NotAFileWarning(path_, notAFile));
        return false;
    }
    if (!renamed) return SaveFailed(failed + ": " + Reason(error));
    lastSaveWarning_.clear();
    // The rename itself reaches the disk with the folder.
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// A failure that lasts (the quit saves twice) is told once, not at every save.
bool KeyValueStore::SaveFailed(const std::string& why) {
    const std::string warning = "store file " + path_ + " " + why;
    if (warning != lastSaveWarning_) Warn(warning);
    lastSaveWarning_ = warning;
    return false;
}

int Store::GetInt(const std::string& key, int d) { return Engine::Current().store().GetInt(key, d); }
bool Store::HasKey(const std::string& key) { return Engine::Current().store().HasKey(key); }
void Store::SetInt(const std::string& key, int v) { Engine::Current().store().SetInt(key, v); }
void Store::DeleteKey(const std::string& key) { Engine::Current().store().DeleteKey(key); }
void Store::Save() { Engine::Current().store().Save(); }
