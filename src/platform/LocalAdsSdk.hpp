#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "platform/AdOverlay.hpp"
#include "platform/AdsSdk.hpp"

class Logger;

// The advertising SDK of this machine, which has no ad network: it serves its own interstitials.
// Every notice comes on a later frame than the request that caused it, from the engine's frame
// loop, and its delays count real time. In the window an interstitial is the backend's overlay
// and stays up until the player closes it; without a window it closes by itself.
class LocalAdsSdk : public AdsSdk {
public:
    explicit LocalAdsSdk(const Logger& log) : log_(log) {}

    // Real seconds from a load to the interstitial being ready.
    double loadSeconds = 2;
    // Real seconds an interstitial stays up where there is no window to close it in.
    double unattendedShowSeconds = 5;

    void CheckIntegration() override;
    void Initialize(const std::string& appKey) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return initialized_ && loaded_ == Loaded::Ready; }
    void ShowInterstitial() override;

    // Where interstitials are drawn; none without a window.
    void SetOverlay(AdOverlay* overlay) { overlay_ = overlay; }
    // Called by the engine once a frame with its real-time clock; fires what has become due.
    void Advance(double realtime);

    // Until cleared, every load fails with this error text (for tests and trials).
    void FailLoadsWith(std::optional<std::string> error) { loadError_ = std::move(error); }
    // Closes the interstitial on show as the player would.
    void Dismiss() { dismissed_ = showing(); }

    bool initialized() const { return initialized_; }
    bool paused() const { return paused_; }
    bool showing() const { return shown_ != Shown::None; }

private:
    enum class Loaded { Empty, Loading, Ready };
    enum class Shown { None, Opening, Open };
    struct Pending {
        double at;                 // real time
        std::uint64_t afterFrame;  // not in the frame it was asked in
        std::function<void()> fire;
    };
    void Schedule(double delay, std::function<void()> fire);
    void FireDue();
    void WatchShownAd();

    const Logger& log_;
    AdOverlay* overlay_ = nullptr;
    std::vector<Pending> pending_;
    std::uint64_t frames_ = 0;
    double now_ = 0;
    bool integrationChecked_ = false;
    bool keyRefused_ = false;
    bool initialized_ = false;
    bool paused_ = false;
    std::optional<std::string> loadError_;
    Loaded loaded_ = Loaded::Empty;
    AdInfo loadedAd_;
    int adsMade_ = 0;
    Shown shown_ = Shown::None;
    AdInfo shownAd_;
    double closeAt_ = 0;
    bool dismissed_ = false;
};
