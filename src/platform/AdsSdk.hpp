#pragma once
#include <string>
#include <string_view>
#include "platform/Notice.hpp"

// What the advertising SDK tells about one ad.
struct AdInfo {
    std::string text;
};

// Why the advertising SDK could not do what it was asked.
struct AdError {
    std::string text;
};

// The advertising SDK as the game sees it: full-screen interstitial ads, loaded and shown on
// request, with notices for what happens to them. Notices come on the engine's thread, between
// frames. A record may be missing (null) when the SDK has none to give.
class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    // Checks that the SDK is built into the application properly and writes what it finds to the log.
    virtual void CheckIntegration() = 0;
    // Starts the SDK for the application this key names; initialisationCompleted follows.
    virtual void Initialize(const std::string& appKey) = 0;
    // The application went to the background (true) or came back (false).
    virtual void SetPaused(bool paused) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;

    Notice<> initializationCompleted;
    Notice<const AdInfo*> interstitialReady;
    Notice<const AdError*> interstitialLoadFailed;
    Notice<const AdInfo*> interstitialOpened;
    Notice<const AdInfo*> interstitialClicked;
    Notice<const AdInfo*> interstitialShowSucceeded;
    Notice<const AdError*, const AdInfo*> interstitialShowFailed;
    Notice<const AdInfo*> interstitialClosed;
};

// An application key is 9 lowercase hexadecimal characters.
constexpr bool IsWellFormedAppKey(std::string_view key) {
    if (key.size() != 9) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The running application's advertising SDK; it lives as long as the engine, across scene loads.
class Ads {
public:
    static AdsSdk& Sdk();
};
