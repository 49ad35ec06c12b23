#pragma once
#include <map>
#include <string>

// Integer key-value store kept in one small text file.
class KeyValueStore {
public:
    // Reads the file; a missing, unreadable or corrupt one reads as empty with one warning.
    void Open(const std::string& path);
    int GetInt(const std::string& key, int defaultValue) const;
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void SetInt(const std::string& key, int value) { values_[key] = value; }
    void DeleteKey(const std::string& key) { values_.erase(key); }
    // Writes a temporary file and renames it over the old one, so a crash never leaves half a file.
    bool Save() const;
    const std::string& path() const { return path_; }
    static std::string DefaultPath();
private:
    std::map<std::string, int> values_;
    std::string path_;
};

class Store {
public:
    static int GetInt(const std::string& key, int defaultValue);
    static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    static void Save();
};
