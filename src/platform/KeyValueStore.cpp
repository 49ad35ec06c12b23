#include "platform/KeyValueStore.hpp"
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <filesystem>
#include "platform/Engine.hpp"
#include "platform/Log.hpp"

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
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return;  // simply a first run
    std::ifstream in(path, std::ios::binary);
    if (ec || status.type() != std::filesystem::file_type::regular || !in) {
        Warn("store file " + path + " cannot be read; starting empty");
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    std::map<std::string, int> read;
    std::istringstream lines(text);
    std::string line;
    bool ok = static_cast<bool>(std::getline(lines, line)) && line == kHeader;
    while (ok && std::getline(lines, line)) {
        if (line.empty()) continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) { ok = false; break; }
        std::string key = line.substr(0, eq);
        const char* first = line.data() + eq + 1;
        const char* last = line.data() + line.size();
        int value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (!ValidKey(key) || ec != std::errc() || ptr != last || first == last) { ok = false; break; }
        read[key] = value;
    }
    // The file must end with a newline: anything else is a cut-off write.
    if (ok && !text.empty() && text.back() != '\n') ok = false;
    if (!ok) {
        Warn("store file " + path + " is corrupt; starting empty");
        return;
    }
    values_ = std::move(read);
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool KeyValueStore::Save() const {
    if (path_.empty()) return true;
    std::error_code ec;
    auto parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::string tmp = path_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) { Warn("store file " + path_ + " cannot be written"); return false; }
        out << kHeader << '\n';
        for (auto& [k, v] : values_) out << k << '=' << v << '\n';
        out.flush();
        if (!out) { Warn("store file " + path_ + " cannot be written"); std::filesystem::remove(tmp, ec); return false; }
    }
    std::filesystem::rename(tmp, path_, ec);
    if (ec) { Warn("store file " + path_ + " cannot be replaced: " + ec.message()); std::filesystem::remove(tmp, ec); return false; }
    return true;
}

int Store::GetInt(const std::string& key, int d) { return Engine::Current().store().GetInt(key, d); }
bool Store::HasKey(const std::string& key) { return Engine::Current().store().HasKey(key); }
void Store::SetInt(const std::string& key, int v) { Engine::Current().store().SetInt(key, v); }
void Store::DeleteKey(const std::string& key) { Engine::Current().store().DeleteKey(key); }
void Store::Save() { Engine::Current().store().Save(); }
