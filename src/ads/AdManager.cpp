#include "ads/AdManager.hpp"
#include "platform/Log.hpp"

namespace {
constexpr double kLoadAfterSeconds = 50;
constexpr double kShowAfterLoadSeconds = 250;
}  // namespace

void AdManager::OnEnable() {
    if (!sdk) sdk = &Ads::Sdk();
    // Enabled again, it subscribes afresh; the earlier subscriptions go, so no handler runs twice.
    subscriptions_.clear();
    subscriptions_.push_back(sdk->initializationCompleted.Subscribe([this] { SdkInitialized(); }));
    subscriptions_.push_back(sdk->interstitialReady.Subscribe([this](const AdInfo* a) { InterstitialOnAdReadyEvent(a); }));
    subscriptions_.push_back(
        sdk->interstitialLoadFailed.Subscribe([this](const AdError* e) { InterstitialOnAdLoadFailed(e); }));
    subscriptions_.push_back(sdk->interstitialOpened.Subscribe([this](const AdInfo* a) { InterstitialOnAdOpenedEvent(a); }));
    subscriptions_.push_back(
        sdk->interstitialClicked.Subscribe([this](const AdInfo* a) { InterstitialOnAdClickedEvent(a); }));
    subscriptions_.push_back(
        sdk->interstitialShowSucceeded.Subscribe([this](const AdInfo* a) { InterstitialOnAdShowSucceededEvent(a); }));
    subscriptions_.push_back(sdk->interstitialShowFailed.Subscribe(
        [this](const AdError* e, const AdInfo* a) { InterstitialOnAdShowFailedEvent(e, a); }));
    subscriptions_.push_back(sdk->interstitialClosed.Subscribe([this](const AdInfo* a) { InterstitialOnAdClosedEvent(a); }));
}

void AdManager::OnStart() {
    sdk->CheckIntegration();
    sdk->Initialize(AppKey);
}

void AdManager::OnPause(bool paused) { sdk->SetPaused(paused); }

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
    StartSequence(ShowAds());
}

void AdManager::LoadInterstitial() { sdk->LoadInterstitial(); }

void AdManager::ShowInterstitial() {
    if (sdk->IsInterstitialReady()) sdk->ShowInterstitial();
    else Log::Info("Interstitial is not ready");
}

void AdManager::InterstitialOnAdReadyEvent(const AdInfo*) {}

void AdManager::InterstitialOnAdLoadFailed(const AdError* error) {
    Log::Info("Interstitial load is failed   " + (error ? error->text : std::string()));
}

void AdManager::InterstitialOnAdOpenedEvent(const AdInfo*) {}

void AdManager::InterstitialOnAdClickedEvent(const AdInfo*) {}

void AdManager::InterstitialOnAdShowSucceededEvent(const AdInfo*) {}

void AdManager::InterstitialOnAdShowFailedEvent(const AdError* error, const AdInfo*) {
    Log::Info("Interstitial show is failed   " + (error ? error->text : std::string()));
}

void AdManager::InterstitialOnAdClosedEvent(const AdInfo*) {}
