#pragma once
#include <string>
#include <vector>
#include "platform/AdsSdk.hpp"
#include "platform/Component.hpp"
#include "platform/Sequence.hpp"

// Shows a full-screen interstitial ad every 300 seconds of real time, once the advertising SDK is
// initialised: a load 50 seconds into each run of the cycle and a show 250 seconds after it. The
// game neither calls it nor waits for it.
class AdManager final : public Component {
public:
    // The key comes from the deployment's settings, never from the scene.
    explicit AdManager(std::string appKey) : AppKey(std::move(appKey)) {}

    const std::string AppKey;
    // The SDK it talks to: the running application's unless the scene gives another. Looked up
    // at first use, so that a component that starts while its object is inactive has it too.
    AdsSdk* sdk = nullptr;

    void OnEnable() override;
    void OnStart() override;
    void OnPause(bool paused) override;

    void SdkInitialized();
    Sequence ShowAds();
    void LoadInterstitial();
    void ShowInterstitial();

    void InterstitialOnAdReadyEvent(const AdInfo* adInfo);
    void InterstitialOnAdLoadFailed(const AdError* error);
    void InterstitialOnAdOpenedEvent(const AdInfo* adInfo);
    void InterstitialOnAdClickedEvent(const AdInfo* adInfo);
    void InterstitialOnAdShowSucceededEvent(const AdInfo* adInfo);
    void InterstitialOnAdShowFailedEvent(const AdError* error, const AdInfo* adInfo);
    void InterstitialOnAdClosedEvent(const AdInfo* adInfo);

private:
    AdsSdk& Sdk();

    // Held here so that no notice reaches this component once it is gone; the SDK outlives scenes.
    std::vector<Subscription> subscriptions_;
};
