/*
 * Runs the local ad SDK inside a headless engine with a fixed frame length and checks which
 * notices come out, in what order and on which frame. Loads and shows are answered in later frames
 * and not inside the call, so the tests alternate requests with frames. The fixture turns each
 * notice into a line of text, and taking the lines empties the list, so each check sees what
 * happened since the last one. The tests of keys and of the integration check build their own
 * engines, because they need an SDK that has not been touched.
 */
#include "platform/LocalAdsSdk.hpp"
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "ads/AdManager.hpp"
#include "platform/Engine.hpp"
#include "platform/Time.hpp"
#include "platform/headless/HeadlessBackend.hpp"

namespace {

constexpr double kFrame = 0.125;
const std::string kKey = "0a1b2c3d4";

// Calls Initialize from its start-up step, inside a frame, as the ad component does.
class Starter : public Component {
public:
    explicit Starter(std::string key) : key(std::move(key)) {}
    std::string key;
    // Goes through Ads::Sdk() and not through the fixture's engine, so the tests that then look at
    // engine.ads() also show that both are the same SDK.
    void OnStart() override { Ads::Sdk().Initialize(key); }
};

// The application's SDK on a headless engine, with every notice written down as it comes.
class LocalAdsSdkTest : public ::testing::Test {
protected:
    LocalAdsSdkTest() : backend(kFrame), engine(backend, EngineConfig{}) {
        engine.log().SetSink([this](LogLevel level, const std::string& m) { log.emplace_back(level, m); });
        // A null part is left out and the error comes before the ad, as in "load failed [no fill]"
        // or "ready (local interstitial 1)". The subscriptions below capture a copy of this
        // lambda, since the local one is gone when the constructor returns.
        auto note = [this](const std::string& what, const AdInfo* info, const AdError* error) {
            std::string line = what;
            if (error) line += " [" + error->text + "]";
            if (info) line += " (" + info->text + ")";
            heard.push_back(line);
        };
        subscriptions.push_back(sdk().initializationCompleted.Subscribe([=] { note("initialised", nullptr, nullptr); }));
        subscriptions.push_back(sdk().interstitialReady.Subscribe([=](const AdInfo* i) { note("ready", i, nullptr); }));
        subscriptions.push_back(
            sdk().interstitialLoadFailed.Subscribe([=](const AdError* e) { note("load failed", nullptr, e); }));
        subscriptions.push_back(sdk().interstitialOpened.Subscribe([=](const AdInfo* i) { note("opened", i, nullptr); }));
        subscriptions.push_back(sdk().interstitialClicked.Subscribe([=](const AdInfo* i) { note("clicked", i, nullptr); }));
        subscriptions.push_back(
            sdk().interstitialShowSucceeded.Subscribe([=](const AdInfo* i) { note("show succeeded", i, nullptr); }));
        subscriptions.push_back(sdk().interstitialShowFailed.Subscribe(
            [=](const AdError* e, const AdInfo* i) { note("show failed", i, e); }));
        subscriptions.push_back(sdk().interstitialClosed.Subscribe([=](const AdInfo* i) { note("closed", i, nullptr); }));
    }
    LocalAdsSdk& sdk() { return engine.ads(); }
    void StartWith(const std::string& key) {
        // The key is captured by value because the scene is built later, when the engine loads it,
        // and the text passed in may be gone by then.
        engine.RegisterScene("Start", [key](Scene& scene) { scene.CreateObject("Starter").AddComponent<Starter>(key); });
        engine.LoadScene("Start");
        engine.RunFrame();
    }
    // The first frame asks for the start and the second reports it; that notice is then cleared so
    // that a test begins with an empty list. A failed ASSERT in here leaves only this helper, and
    // the calling test goes on.
    void Initialised() {
        StartWith(kKey);
        engine.RunFrame();
        ASSERT_TRUE(sdk().initialized());
        heard.clear();
    }
    void RunFor(double realSeconds) {
        // Measured in real time, so it still comes to an end with the time scale at 0. Whole
        // frames are run until the time is reached: 0.3 seconds take three frames, or 0.375.
        double end = engine.clock().realtime + realSeconds;
        while (engine.clock().realtime < end - 1e-9) engine.RunFrame();
    }
    // Hands over the lines and leaves the list empty in one step, so no notice is checked twice.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }

    HeadlessBackend backend;
    Engine engine;
    // Declared after the engine and therefore destroyed before it, so the subscriptions go while
    // the SDK they belong to still exists.
    std::vector<Subscription> subscriptions;
    std::vector<std::string> heard;
    std::vector<std::pair<LogLevel, std::string>> log;
};

TEST_F(LocalAdsSdkTest, InitialisationIsReportedOnTheFrameAfterItIsAskedFor) {
    StartWith(kKey);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(sdk().initialized());
    engine.RunFrame();
    EXPECT_EQ(Take(), std::vector<std::string>{"initialised"});
    EXPECT_TRUE(sdk().initialized());
    EXPECT_TRUE(log.empty());
}

TEST_F(LocalAdsSdkTest, ALoadIsReadyAfterItsRealTimeDelayAndAShowOpensSucceedsAndClosesHeadless) {
    Initialised();
    Time::SetTimeScale(0);  // the delays are real time
    sdk().loadSeconds = 2;
    sdk().LoadInterstitial();
    // Stops one frame short of the 2 second delay; the two frames that follow carry the clock past
    // it.
    RunFor(1.875);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(sdk().IsInterstitialReady());
    RunFor(0.25);
    EXPECT_EQ(Take(), std::vector<std::string>{"ready (local interstitial 1)"});
    EXPECT_TRUE(sdk().IsInterstitialReady());

    sdk().ShowInterstitial();  // between frames: the frame after the next one answers
    // The request uses up the ad at once, before any notice is sent, so a second show cannot claim
    // the same one.
    EXPECT_FALSE(sdk().IsInterstitialReady());
    engine.RunFrame();
    EXPECT_TRUE(heard.empty());
    engine.RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"opened (local interstitial 1)", "show succeeded (local interstitial 1)"}));
    EXPECT_TRUE(sdk().showing());
    // Nobody can close an ad without a window, so it closes by itself after this time. Running to
    // one frame before the end and then one more pins the closing to its frame.
    RunFor(sdk().unattendedShowSeconds - kFrame);
    EXPECT_TRUE(heard.empty());
    RunFor(kFrame);
    EXPECT_EQ(Take(), std::vector<std::string>{"closed (local interstitial 1)"});
    EXPECT_FALSE(sdk().showing());
}

TEST_F(LocalAdsSdkTest, LoadsFailWithTheGivenTextUntilCleared) {
    Initialised();
    sdk().loadSeconds = 0.5;
    sdk().FailLoadsWith("no fill");
    sdk().LoadInterstitial();
    RunFor(1);
    EXPECT_EQ(Take(), std::vector<std::string>{"load failed [no fill]"});
    EXPECT_FALSE(sdk().IsInterstitialReady());
    sdk().FailLoadsWith(std::nullopt);
    sdk().LoadInterstitial();
    RunFor(1);
    // Still number 1: the failed load did not use up a number.
    EXPECT_EQ(Take(), std::vector<std::string>{"ready (local interstitial 1)"});
}

TEST_F(LocalAdsSdkTest, RequestsOutOfTurnFailWithAReasonAndADismissalClosesTheAd) {
    sdk().LoadInterstitial();
    engine.RunFrame();
    // Two frames, because a request made between frames is answered in the frame after the next.
    engine.RunFrame();
    EXPECT_EQ(Take(), std::vector<std::string>{"load failed [the SDK is not initialised]"});

    Initialised();
    sdk().ShowInterstitial();
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_EQ(Take(), std::vector<std::string>{"show failed [no interstitial is ready]"});

    sdk().loadSeconds = 0;
    sdk().LoadInterstitial();
    RunFor(0.5);
    sdk().ShowInterstitial();
    RunFor(0.5);
    // Loading is allowed while the first ad is still on show, and the new one becomes ready as
    // number 2. Showing it is refused, and that notice carries a reason but no ad.
    sdk().LoadInterstitial();
    RunFor(0.5);
    sdk().ShowInterstitial();
    RunFor(0.5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ready (local interstitial 1)", "opened (local interstitial 1)",
                                                "show succeeded (local interstitial 1)", "ready (local interstitial 2)",
                                                "show failed [an interstitial is already on show]"}));
    // Closes the ad on show, number 1, although number 2 is loaded. One frame is enough for the
    // notice, where a show request needed two.
    sdk().Dismiss();
    engine.RunFrame();
    EXPECT_EQ(Take(), std::vector<std::string>{"closed (local interstitial 1)"});
}

// The ad component talks to the application's own SDK unless a scene gives it another.
TEST_F(LocalAdsSdkTest, TheApplicationsPauseAndResumeReachItThroughTheAdComponent) {
    engine.RegisterScene("Ads", [](Scene& scene) { scene.CreateObject("Ads").AddComponent<AdManager>(kKey); });
    engine.LoadScene("Ads");
    engine.RunFrame();
    EXPECT_FALSE(sdk().paused());
    // The pause is queued in the backend and takes effect in the next frame, from where it has to
    // pass through the component to reach the SDK.
    backend.QueuePause(true);
    engine.RunFrame();
    EXPECT_TRUE(sdk().paused());
    backend.QueuePause(false);
    engine.RunFrame();
    EXPECT_FALSE(sdk().paused());
}

TEST(LocalAdsSdkKeyTest, AMalformedKeyIsOneErrorLineThatLeavesTheKeyOutAndTheSdkStaysOffForTheRun) {
    // A good key has nine characters from 0-9 and a-f. These are too short, too long, in capitals,
    // with a g at the end, empty, and of the right length but with a space inside.
    for (const char* key : {"0a1b2c3d", "0a1b2c3d4e", "0A1B2C3D4", "0a1b2c3dg", "", "0a1b 2c3d"}) {
        SCOPED_TRACE(std::string("key '") + key + "'");
        HeadlessBackend backend(kFrame);
        // A new engine for each key, since one refused key turns the SDK off for the rest of the
        // run and would spoil the cases after it.
        Engine engine(backend, EngineConfig{});
        std::vector<std::pair<LogLevel, std::string>> log;
        engine.log().SetSink([&](LogLevel level, const std::string& m) { log.emplace_back(level, m); });
        int initialised = 0;
        Subscription s = engine.ads().initializationCompleted.Subscribe([&] { ++initialised; });
        engine.ads().Initialize(key);
        engine.ads().Initialize(key);
        // A good key after a bad one changes nothing, and three calls together write a single
        // line.
        engine.ads().Initialize(kKey);
        // A good key would be reported within these three frames, so silence here means that the
        // SDK really stayed off.
        for (int i = 0; i < 3; ++i) engine.RunFrame();
        EXPECT_EQ(initialised, 0);
        EXPECT_FALSE(engine.ads().initialized());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].first, LogLevel::Error);
        // Searching for an empty text succeeds at position 0 in any string, so the check would
        // fail for the empty key whatever the message said.
        if (*key) {
            EXPECT_EQ(log[0].second.find(key), std::string::npos);
        }
    }
}

TEST(LocalAdsSdkKeyTest, TheIntegrationCheckWritesOneLineARun) {
    HeadlessBackend backend(kFrame);
    Engine engine(backend, EngineConfig{});
    std::vector<std::string> log;
    engine.log().SetSink([&](LogLevel, const std::string& m) { log.push_back(m); });
    // The line is written during the call itself, as no frame is run here, and the second call
    // adds nothing.
    engine.ads().CheckIntegration();
    engine.ads().CheckIntegration();
    EXPECT_EQ(log, std::vector<std::string>{"Ads SDK: local stand-in, no window: interstitials are not drawn"});
}

}  // namespace
