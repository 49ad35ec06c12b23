/*
 * Runs a repeating load-and-show cycle for interstitial ads, driven by the SDK's notices and by
 * timed waits. OnEnable subscribes the handlers and OnStart initialises the SDK; the notice that
 * follows reaches SdkInitialized, which starts the ShowAds sequence. The cycle starts only from a
 * notice that finds this component subscribed. The other notices do not steer it: failures are
 * logged, and readiness is asked of the SDK when a show is due.
 */
#include "ads/AdManager.hpp"
#include "platform/Log.hpp"

namespace {
// Counted from the start of a run: load at 50 s, show at 300 s, then the next run loads at 350 s
// and shows at 600 s.
constexpr double kLoadAfterSeconds = 50;
constexpr double kShowAfterLoadSeconds = 250;
}  // namespace

// An SDK set before the first call is kept; otherwise the application's is looked up once and
// reused.
AdsSdk& AdManager::Sdk() {
    if (!sdk) sdk = &Ads::Sdk();
    return *sdk;
}

void AdManager::OnEnable() {
    // Enabled again, it subscribes once more, beside the earlier subscriptions: each
    // initialisation notice then starts one run of the cycle per subscription.
    AdsSdk& ads = Sdk();
    subscriptions_.push_back(ads.initializationCompleted.Subscribe([this] { SdkInitialized(); }));
    subscriptions_.push_back(ads.interstitialReady.Subscribe([this](const AdInfo* a) { InterstitialOnAdReadyEvent(a); }));
    subscriptions_.push_back(
        ads.interstitialLoadFailed.Subscribe([this](const AdError* e) { InterstitialOnAdLoadFailed(e); }));
    subscriptions_.push_back(ads.interstitialOpened.Subscribe([this](const AdInfo* a) { InterstitialOnAdOpenedEvent(a); }));
    subscriptions_.push_back(
        ads.interstitialClicked.Subscribe([this](const AdInfo* a) { InterstitialOnAdClickedEvent(a); }));
    subscriptions_.push_back(
        ads.interstitialShowSucceeded.Subscribe([this](const AdInfo* a) { InterstitialOnAdShowSucceededEvent(a); }));
    subscriptions_.push_back(ads.interstitialShowFailed.Subscribe(
        [this](const AdError* e, const AdInfo* a) { InterstitialOnAdShowFailedEvent(e, a); }));
    subscriptions_.push_back(ads.interstitialClosed.Subscribe([this](const AdInfo* a) { InterstitialOnAdClosedEvent(a); }));
}

void AdManager::OnStart() {
    Sdk().CheckIntegration();
    Sdk().Initialize(AppKey);
}

void AdManager::OnPause(bool paused) { Sdk().SetPaused(paused); }

void AdManager::SdkInitialized() {
    Log::Info("Sdk Initialized");
    StartSequence(ShowAds());
}

// Real-time waits: the game's time scale neither stretches nor shortens the cycle.
Sequence AdManager::ShowAds() {
    co_await WaitRealSeconds(kLoadAfterSeconds);
    LoadInterstitial();
    co_await WaitRealSeconds(kShowAfterLoadSeconds);
    ShowInterstitial();
    // The next run is a new sequence, and this one ends here. It starts whether or not an ad was
    // shown.
    StartSequence(ShowAds());
}

void AdManager::LoadInterstitial() { Sdk().LoadInterstitial(); }

void AdManager::ShowInterstitial() {
    // An ad that is not ready is skipped, not waited for; the next attempt comes a full run later.
    if (Sdk().IsInterstitialReady()) Sdk().ShowInterstitial();
    else Log::Info("Interstitial is not ready");
}

void AdManager::InterstitialOnAdReadyEvent(const AdInfo*) {}

void AdManager::InterstitialOnAdLoadFailed(const AdError* error) {
    // Nothing is retried here: the next load is the next run's. Without an error object only the
    // fixed text is logged.
    Log::Info("Interstitial load is failed   " + (error ? error->text : std::string()));
}

void AdManager::InterstitialOnAdOpenedEvent(const AdInfo*) {}

void AdManager::InterstitialOnAdClickedEvent(const AdInfo*) {}

void AdManager::InterstitialOnAdShowSucceededEvent(const AdInfo*) {}

void AdManager::InterstitialOnAdShowFailedEvent(const AdError* error, const AdInfo*) {
    Log::Info("Interstitial show is failed   " + (error ? error->text : std::string()));
}

void AdManager::InterstitialOnAdClosedEvent(const AdInfo*) {}
