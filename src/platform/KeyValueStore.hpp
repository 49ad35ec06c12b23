#pragma once
#include <map>
#include <string>

// Integer key-value store kept in one small text file.
class KeyValueStore {
public:
    // Files larger than this are no store of ours; they are set aside unread.
    static constexpr long long kMaxFileBytes = 1024 * 1024;

    // Reads the file. It never loses what it cannot read: a line with a bad value only makes its
    // key absent, and a file that is no store at all (or cannot be read) is first set aside as
    // PATH.corrupt, with one warning, so that the next save cannot overwrite it.
    void Open(const std::string& path);
    int GetInt(const std::string& key, int defaultValue) const;
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void SetInt(const std::string& key, int value) { values_[key] = value; }
    void DeleteKey(const std::string& key) { values_.erase(key); }
    // Writes a temporary file beside the real one (through a symbolic link: beside its target),
    // flushes it to disk and renames it over the old one, so a crash never leaves half a file.
    // The file keeps its permission bits; a new one is readable by its owner only.
    bool Save() const;
    const std::string& path() const { return path_; }
    static std::string DefaultPath();
private:
    std::map<std::string, int> values_;
    std::string path_;
    bool keepOffDisk_ = false;  // an unreadable file could not be set aside: it must not be replaced
};

class Store {
public:
    static int GetInt(const std::string& key, int defaultValue);
    static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    static void Save();
};
