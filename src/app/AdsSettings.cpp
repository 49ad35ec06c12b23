/*
 * Finds the advertising key when a run starts and logs one error line when there is none.
 * LoadAdsAppKey hands the environment value and the file path to ReadAdsAppKey, which returns
 * either a key or a reason, so callers need no exception handling for a missing file. The
 * environment comes first, and the file is opened only when the variable is not set.
 */
#include "app/AdsSettings.hpp"
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include "platform/AdsSdk.hpp"
#include "platform/Log.hpp"

namespace {
constexpr std::uintmax_t kLargestFile = 64 * 1024;  // a settings file is a few short lines
constexpr const char* kNoAds = "Advertising is off for this run: ";

std::string Trimmed(const std::string& s) {
    const char* blanks = " \t\r";
    std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

AdsKeySetting Refused(const std::string& why) { return {std::nullopt, kNoAds + why}; }
}  // namespace

AdsKeySetting ReadAdsAppKey(const char* environmentValue, const std::filesystem::path& settingsFile) {
    const std::string badForm = " is not 9 lowercase hexadecimal characters";
    // A variable that is set decides alone: a malformed value is refused, with no fallback to the
    // file.
    if (environmentValue) {
        if (IsWellFormedAppKey(environmentValue)) return {std::string(environmentValue), ""};
        return Refused(std::string(kAdsKeyVariable) + badForm);
    }
    std::error_code sizeError;
    // On failure file_size returns the largest uintmax_t, which also exceeds the limit, so
    // sizeError keeps a missing file from being reported as too large.
    if (std::filesystem::file_size(settingsFile, sizeError) > kLargestFile && !sizeError)
        return Refused(settingsFile.string() + " is too large for a settings file");
    std::ifstream in(settingsFile);
    if (!in) return Refused(std::string(kAdsKeyVariable) + " is not set and " + settingsFile.string() + " cannot be read");
    std::string line;
    while (std::getline(in, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        std::size_t equals = line.find('=');
        // Other names are skipped, but the first app_key line settles the result, even if a later
        // one is well formed.
        if (equals == std::string::npos || Trimmed(line.substr(0, equals)) != "app_key") continue;
        std::string key = Trimmed(line.substr(equals + 1));
        if (IsWellFormedAppKey(key)) return {key, ""};
        return Refused("app_key in " + settingsFile.string() + badForm);
    }
    return Refused(settingsFile.string() + " has no app_key line");
}

std::filesystem::path AdsSettingsPath() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path folder = error ? std::filesystem::current_path(error) : program.parent_path();
    return folder / kAdsSettingsFileName;
}

std::optional<std::string> LoadAdsAppKey(const Logger& log) {
    AdsKeySetting setting = ReadAdsAppKey(std::getenv(kAdsKeyVariable), AdsSettingsPath());
    if (!setting.key) log.Write(LogLevel::Error, setting.error);
    return setting.key;
}
