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
    // flushes it to disk and renames it over the old one, so a crash never leaves half a file;
    // the temporary files that killed saves of this store left behind are removed first. The file
    // keeps its permission bits; a new one is readable by its owner only. A path that names
    // anything but a regular file is never written: the store then stays in memory.
    bool Save();
    const std::string& path() const { return path_; }
    // The store file in the user's state folder; empty (with a warning) when there is none, and the
    // store is then kept in memory.
    static std::string DefaultPath();
    // False for a store that stays in memory: no path, or one naming something not a regular file.
    static bool CanKeepOnDisk(const std::string& path);
private:
    bool SaveFailed(const std::string& why);
    std::map<std::string, int> values_;
    std::string path_;
    bool keepOffDisk_ = false;  // the file there must not be replaced: it is kept in memory
    std::string lastSaveWarning_;
};

class Store {
public:
    static int GetInt(const std::string& key, int defaultValue);
    static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    static void Save();
};
