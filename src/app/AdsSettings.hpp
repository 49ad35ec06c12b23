#pragma once
#include <filesystem>
#include <optional>
#include <string>

class Logger;

inline constexpr const char* kAdsKeyVariable = "OKEY_ADS_APP_KEY";
inline constexpr const char* kAdsSettingsFileName = "okey-ads.conf";

// The deployment's advertising key: OKEY_ADS_APP_KEY when it is set, or else the app_key line of
// the settings file.
struct AdsKeySetting {
    std::optional<std::string> key;  // well formed, or none
    std::string error;               // why there is none; never holds the key's text
};

// environmentValue is the variable's value, or null when it is not set.
AdsKeySetting ReadAdsAppKey(const char* environmentValue, const std::filesystem::path& settingsFile);

// The settings file beside the running program, where the build puts it.
std::filesystem::path AdsSettingsPath();

// The key for this run; a missing or malformed one is one error line in the log, and no ads.
std::optional<std::string> LoadAdsAppKey(const Logger& log);
