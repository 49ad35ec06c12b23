#include "platform/KeyValueStore.hpp"
#include <fcntl.h>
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
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state && *state) base = state;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/state";
    else base = ".";
    return base + "/okey/prefs";
}

void KeyValueStore::Open(const std::string& path) {
    path_ = path;
    values_.clear();
    keepOffDisk_ = false;
    if (path.empty()) return;
    const std::string file = FollowLinks(path);
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return;  // simply a first run
    // Not checked by opening it: a pipe would block the start-up.
    if (status.type() != fs::file_type::regular) {
        Warn("store file " + path + " is not a regular file; starting empty");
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

bool KeyValueStore::Save() const {
    if (path_.empty()) return true;
    if (keepOffDisk_) {
        Warn("store file " + path_ + " is not replaced: it could not be set aside");
        return false;
    }
    const std::string file = FollowLinks(path_);
    const fs::path folder = fs::path(file).parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);

    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 0777;

    std::string text = std::string(kHeader) + '\n';
    for (auto& [k, v] : values_) text += k + '=' + std::to_string(v) + '\n';

    // A name of its own beside the file, so that the rename stays on one file system.
    std::vector<char> name(file.begin(), file.end());
    const std::string suffix = ".tmp.XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        Warn("store file " + path_ + " cannot be written: " + Reason(errno));
        return false;
    }
    const std::string tmp = name.data();
    std::string failed;
    int error = 0;
    auto fail = [&](const char* what) {
        if (!failed.empty()) return;
        failed = what;
        error = errno;
    };
    if (!WriteAll(fd, text)) fail("cannot be written");
    else if (::fchmod(fd, mode) != 0) fail("cannot take its permissions");
    else if (::fsync(fd) != 0) fail("cannot be flushed to disk");
    if (::close(fd) != 0) fail("cannot be written");
    if (failed.empty() && std::rename(tmp.c_str(), file.c_str()) != 0) fail("cannot be replaced");
    if (!failed.empty()) {
        ::unlink(tmp.c_str());
        Warn("store file " + path_ + " " + failed + ": " + Reason(error));
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

int Store::GetInt(const std::string& key, int d) { return Engine::Current().store().GetInt(key, d); }
bool Store::HasKey(const std::string& key) { return Engine::Current().store().HasKey(key); }
void Store::SetInt(const std::string& key, int v) { Engine::Current().store().SetInt(key, v); }
void Store::DeleteKey(const std::string& key) { Engine::Current().store().DeleteKey(key); }
void Store::Save() { Engine::Current().store().Save(); }
