/*
 * Plays the part of an ad network from timers and flags alone. Requests do not fire notices
 * directly: they queue a closure through Schedule, and Advance, driven by the frame loop, fires
 * the due ones and then looks after the interstitial on show. Loading and showing are two separate
 * states, so a new ad can load while another is up. Initialize has to succeed, and its queued
 * closure run, before a load can start.
 */
#include "platform/LocalAdsSdk.hpp"
#include <utility>
#include "platform/Log.hpp"

void LocalAdsSdk::CheckIntegration() {
    if (integrationChecked_) return;
    integrationChecked_ = true;
    log_.Write(LogLevel::Info, overlay_ ? "Ads SDK: local stand-in, interstitials drawn over the window"
                                        : "Ads SDK: local stand-in, no window: interstitials are not drawn");
}

void LocalAdsSdk::Initialize(const std::string& appKey) {
    if (keyRefused_) return;
    // The key itself never goes to the log.
    if (!IsWellFormedAppKey(appKey)) {
        keyRefused_ = true;
        log_.Write(LogLevel::Error,
                   "Ads SDK: the application key is not 9 lowercase hexadecimal characters; no ads this run");
        return;
    }
    // Every start-up is answered, so a component made after the first one hears it too.
    Schedule(0, [this] {
        initialized_ = true;
        initializationCompleted.Fire();
    });
}

void LocalAdsSdk::LoadInterstitial() {
    if (!initialized_) {
        // A refused key ends here too, since it leaves initialized_ false.
        Schedule(0, [this] {
            AdError error{"the SDK is not initialised"};
            interstitialLoadFailed.Fire(&error);
        });
        return;
    }
    if (loaded_ == Loaded::Loading) return;  // the running load answers this request too
    if (loaded_ == Loaded::Ready) {
        Schedule(0, [this] {
            // A show may have used up the ad between this request and its frame.
            if (loaded_ != Loaded::Ready) return;
            AdInfo ad = loadedAd_;
            interstitialReady.Fire(&ad);
        });
        return;
    }
    loaded_ = Loaded::Loading;
    Schedule(loadSeconds, [this] {
        // The error is looked up when the load ends, so one set while loading still fails it.
        if (loadError_) {
            loaded_ = Loaded::Empty;
            AdError error{*loadError_};
            interstitialLoadFailed.Fire(&error);
            return;
        }
        loaded_ = Loaded::Ready;
        loadedAd_ = AdInfo{"local interstitial " + std::to_string(++adsMade_)};
        AdInfo ad = loadedAd_;
        interstitialReady.Fire(&ad);
    });
}

void LocalAdsSdk::ShowInterstitial() {
    if (showing() || !IsInterstitialReady()) {
        std::string why = showing() ? "an interstitial is already on show" : "no interstitial is ready";
        Schedule(0, [this, why] {
            AdError error{why};
            interstitialShowFailed.Fire(&error, nullptr);
        });
        return;
    }
    loaded_ = Loaded::Empty;
    // A copy of its own, because a load during the show overwrites loadedAd_.
    shownAd_ = loadedAd_;
    shown_ = Shown::Opening;
    Schedule(0, [this] {
        if (overlay_) overlay_->Open();
        shown_ = Shown::Open;
        closeAt_ = now_ + unattendedShowSeconds;
        AdInfo ad = shownAd_;
        interstitialOpened.Fire(&ad);
        interstitialShowSucceeded.Fire(&ad);
    });
}

void LocalAdsSdk::Schedule(double delay, std::function<void()> fire) {
    // With frames_ at 5 this stores 6, and FireDue lets it go when frames_ is 7. So a full frame
    // passes whether the request came before or after that frame's Advance.
    pending_.push_back({now_ + delay, frames_ + 1, std::move(fire)});
}

void LocalAdsSdk::Advance(double realtime) {
    ++frames_;
    // Set before FireDue, so delays asked for by handlers count from this frame's time.
    now_ = realtime;
    FireDue();
    WatchShownAd();
}

void LocalAdsSdk::FireDue() {
    // Taken out before any fires: a handler may ask for more, which waits for a later frame.
    std::vector<std::function<void()>> due;
    std::erase_if(pending_, [&](Pending& p) {
        if (frames_ <= p.afterFrame || now_ < p.at) return false;
        due.push_back(std::move(p.fire));
        return true;
    });
    for (auto& fire : due) fire();
}

void LocalAdsSdk::WatchShownAd() {
    if (shown_ != Shown::Open) return;
    if (overlay_) {
        for (int clicks = overlay_->TakeClicks(); clicks > 0; --clicks) {
            AdInfo ad = shownAd_;
            interstitialClicked.Fire(&ad);
        }
    }
    // Dismiss during Opening stays set until the ad is open, which then closes in the same
    // Advance. Without an overlay, an ad opened at 10 closes at the first Advance at 15 or later
    // by default.
    bool closed = dismissed_ || (overlay_ ? !overlay_->isOpen() : now_ >= closeAt_);
    if (!closed) return;
    if (overlay_ && overlay_->isOpen()) overlay_->Close();
    // Cleared before the notice, so a handler can show the next ad if one is ready.
    shown_ = Shown::None;
    dismissed_ = false;
    AdInfo ad = shownAd_;
    interstitialClosed.Fire(&ad);
}
