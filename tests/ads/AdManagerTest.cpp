/*
 * Checks when ads are requested, which notices are heard and what is logged, mostly against a
 * recording SDK on a virtual clock. AdCycleTest loads a scene with just the ad component, fires
 * SDK notices by hand and compares the recorded call times with the moment of the initialisation
 * notice. From that notice the cycle waits 50 seconds, loads, waits 250 more, shows, and begins
 * again. AdTableTest uses the real table scene and the engine's own SDK to see the cycle last
 * through new hands and matches.
 */
#include "ads/AdManager.hpp"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include "platform/Button.hpp"
#include "platform/Engine.hpp"
#include "platform/Time.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "support/TableFixture.hpp"

namespace {

// A frame time that binary fractions hold exactly, so the waits end on frame boundaries.
constexpr double kFrame = 0.125;
const std::string kKey = "0a1b2c3d4";

// The size assertion leaves just this helper, so the calling test goes on after a mismatch; it
// also keeps the loop from reading past the shorter list.
void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "call " << i;
}

// Writes down every request with the real time it came at; the test fires the notices.
class RecordingSdk : public AdsSdk {
public:
    // What IsInterstitialReady answers; a test clears it to make the show step find no ad.
    bool ready = true;
    bool paused = false;
    std::string key;
    std::vector<std::pair<std::string, double>> calls;

    void CheckIntegration() override { Note("check"); }
    void Initialize(const std::string& appKey) override {
        key = appKey;
        Note("initialize");
    }
    // Kept apart from calls, so a pause does not disturb the tests that count requests.
    void SetPaused(bool p) override { paused = p; }
    void LoadInterstitial() override { Note("load"); }
    bool IsInterstitialReady() const override { return ready; }
    void ShowInterstitial() override { Note("show"); }

    // Keeps the order of the calls, which lets a test see two cycles interleave.
    std::vector<double> TimesOf(const std::string& what) const {
        std::vector<double> times;
        for (auto& [name, at] : calls)
            if (name == what) times.push_back(at);
        return times;
    }
    // One count for each of the eight notices, so a single comparison with eight equal numbers
    // covers them all: 1 after start-up, 2 after the object is enabled again, 0 once the component
    // is gone.
    std::vector<std::size_t> SubscriberCounts() const {
        return {initializationCompleted.subscriberCount(), interstitialReady.subscriberCount(),
                interstitialLoadFailed.subscriberCount(),  interstitialOpened.subscriberCount(),
                interstitialClicked.subscriberCount(),     interstitialShowSucceeded.subscriberCount(),
                interstitialShowFailed.subscriberCount(),  interstitialClosed.subscriberCount()};
    }
    // The info and error are locals, so the pointers handed to subscribers are good only during
    // the call.
    void FireEveryNotice() {
        AdInfo info{"ad"};
        AdError error{"error"};
        initializationCompleted.Fire();
        interstitialReady.Fire(&info);
        interstitialLoadFailed.Fire(&error);
        interstitialOpened.Fire(&info);
        interstitialClicked.Fire(&info);
        interstitialShowSucceeded.Fire(&info);
        interstitialShowFailed.Fire(&error, &info);
        interstitialClosed.Fire(&info);
    }

private:
    // Real time, not game time, because the waits must not follow the time scale.
    void Note(const std::string& what) { calls.emplace_back(what, Time::realtimeSinceStartup()); }
};

// A scene with the ad component alone, talking to a recording SDK, on the virtual clock.
class AdCycleTest : public ::testing::Test {
protected:
    // The sink is set before the scene loads, so lines from start-up are captured too. The frame
    // at the end completes the load and the component's start, which is why each test begins with
    // two recorded calls.
    AdCycleTest() : backend(kFrame), engine(backend, EngineConfig{}) {
        engine.log().SetSink([this](LogLevel level, const std::string& m) { log.emplace_back(level, m); });
        engine.RegisterScene("Ads", [this](Scene& scene) {
            auto& ads = scene.CreateObject("AdManager").AddComponent<AdManager>(kKey);
            // Set while the scene is being built, so the start-up calls already go to the
            // recorder.
            ads.sdk = &sdk;
        });
        engine.RegisterScene("Empty", [](Scene&) {});
        engine.LoadScene("Ads");
        engine.RunFrame();
    }
    // Dereferences the search result, so it may be used only while the Ads scene is loaded.
    AdManager& manager() { return *engine.scene().FindByType<AdManager>(); }
    double Now() const { return Time::realtimeSinceStartup(); }
    // Runs whole frames and stops on the first one at or after the target: counted from zero in
    // steps of 0.125, a target of 12.3 ends at 12.375. Tests therefore read Now() afterwards
    // instead of reusing the target.
    void RunUntil(double realSeconds) {
        while (engine.clock().realtime < realSeconds) engine.RunFrame();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (auto& [level, m] : log) lines.push_back(m);
        return lines;
    }

    // Declared before the engine because the engine's constructor is given it.
    HeadlessBackend backend;
    Engine engine;
    RecordingSdk sdk;
    std::vector<std::pair<LogLevel, std::string>> log;
};

TEST_F(AdCycleTest, StartUpChecksTheIntegrationThenInitialisesWithTheKeyAndEveryNoticeIsHeard) {
    ASSERT_EQ(sdk.calls.size(), 2u);
    EXPECT_EQ(sdk.calls[0].first, "check");
    EXPECT_EQ(sdk.calls[1].first, "initialize");
    EXPECT_EQ(sdk.key, kKey);
    EXPECT_EQ(sdk.SubscriberCounts(), std::vector<std::size_t>(8, 1));
}

// 1000 seconds would hold three whole cycles of 300, so a cycle that started without the notice
// would show up as further calls.
TEST_F(AdCycleTest, WithoutAnInitialisationNoticeNoAdIsEverLoadedOrShown) {
    RunUntil(1000);
    EXPECT_EQ(sdk.calls.size(), 2u);
    EXPECT_TRUE(log.empty());
}

class AdCycleTimeScaleTest : public AdCycleTest, public ::testing::WithParamInterface<float> {};

// Each run takes 50 + 250 = 300 seconds and the next follows at once, so 700 seconds hold loads at
// 50, 350 and 650 and shows at 300 and 600. At scale 0 game time stands still, so the times can
// match only if the waits count real time.
TEST_P(AdCycleTimeScaleTest, EachRunLoadsAtFiftySecondsAndShowsTwoHundredFiftyLaterInRealTime) {
    Time::SetTimeScale(GetParam());
    // Lets some time pass first, so the expected times prove that the waits count from the notice
    // and not from the scene load.
    RunUntil(12.3);
    double t0 = Now();
    sdk.initializationCompleted.Fire();
    RunUntil(t0 + 700);
    ExpectTimes(sdk.TimesOf("load"), {t0 + 50, t0 + 350, t0 + 650});
    ExpectTimes(sdk.TimesOf("show"), {t0 + 300, t0 + 600});
    EXPECT_EQ(Lines(), std::vector<std::string>{"Sdk Initialized"});
    EXPECT_EQ(log[0].first, LogLevel::Info);
}

INSTANTIATE_TEST_SUITE_P(GameTimeScales, AdCycleTimeScaleTest, ::testing::Values(1.0f, 0.0f, 0.25f, 4.0f));

TEST_F(AdCycleTest, AnAdNotReadyAtTheShowIsLoggedAndTheNextLoadFollowsFiftySecondsLater) {
    sdk.ready = false;
    double t0 = Now();
    sdk.initializationCompleted.Fire();
    // One second short of the show at 300, so the line about readiness must not be there yet.
    RunUntil(t0 + 299);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Sdk Initialized"});
    RunUntil(t0 + 360);
    EXPECT_TRUE(sdk.TimesOf("show").empty());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Sdk Initialized", "Interstitial is not ready"}));
    EXPECT_EQ(log[1].first, LogLevel::Info);
    // The missed show does not shift the rhythm: the second load still comes at 300 + 50.
    ExpectTimes(sdk.TimesOf("load"), {t0 + 50, t0 + 350});
}

TEST_F(AdCycleTest, ALoadFailureIsLoggedWithItsTextOnceAndNotRetriedBeforeTheNextRun) {
    double t0 = Now();
    sdk.initializationCompleted.Fire();
    RunUntil(t0 + 60);
    AdError error{"no fill"};
    sdk.interstitialLoadFailed.Fire(&error);
    // Stops just ahead of the next regular load at 350, so a single load up to here rules out a
    // retry.
    RunUntil(t0 + 349);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Sdk Initialized", "Interstitial load is failed   no fill"}));
    ExpectTimes(sdk.TimesOf("load"), {t0 + 50});
    RunUntil(t0 + 351);
    ExpectTimes(sdk.TimesOf("load"), {t0 + 50, t0 + 350});
}

// A null error must give the prefix alone, trailing spaces included.
TEST_F(AdCycleTest, FailuresAreLoggedAsThePrefixFollowedByTheErrorTextOrThePrefixAlone) {
    AdError error{"E 42"};
    AdInfo info{"ad"};
    struct Case {
        const AdError* error;
        bool show;
        std::string line;
    };
    const Case cases[] = {
        {&error, false, "Interstitial load is failed   E 42"},
        {nullptr, false, "Interstitial load is failed   "},
        {&error, true, "Interstitial show is failed   E 42"},
        {nullptr, true, "Interstitial show is failed   "},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the size check below proves that one notice writes exactly one
        // line.
        log.clear();
        if (c.show) sdk.interstitialShowFailed.Fire(c.error, &info);
        else sdk.interstitialLoadFailed.Fire(c.error);
        ASSERT_EQ(log.size(), 1u) << c.line;
        EXPECT_EQ(log[0].second, c.line);
        EXPECT_EQ(log[0].first, LogLevel::Info);
    }
    // The other notices do nothing.
    log.clear();
    sdk.interstitialReady.Fire(&info);
    sdk.interstitialOpened.Fire(&info);
    sdk.interstitialClicked.Fire(&info);
    sdk.interstitialShowSucceeded.Fire(&info);
    sdk.interstitialClosed.Fire(&info);
    // Long enough for a load at 50 and a show at 300, had one of these notices started a cycle;
    // the two calls counted are those of start-up.
    RunUntil(Now() + 400);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(sdk.calls.size(), 2u);
}

// The second notice comes 20 seconds after the first and starts a cycle of its own: loads at 50,
// 70, 350 and 370, shows at 300 and 320, all counted from t0.
TEST_F(AdCycleTest, TwoInitialisationNoticesGiveTwoInterleavedCycles) {
    double t0 = Now();
    sdk.initializationCompleted.Fire();
    RunUntil(t0 + 20);
    double t1 = Now();
    sdk.initializationCompleted.Fire();
    RunUntil(t0 + 400);
    ExpectTimes(sdk.TimesOf("load"), {t0 + 50, t1 + 50, t0 + 350, t1 + 350});
    ExpectTimes(sdk.TimesOf("show"), {t0 + 300, t1 + 300});
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Sdk Initialized", "Sdk Initialized"}));
}

TEST_F(AdCycleTest, ThePauseFlagIsPassedOnUnchanged) {
    // The queued pause reaches the component when the next frame runs, so each change needs a
    // frame before the check.
    backend.QueuePause(true);
    engine.RunFrame();
    EXPECT_TRUE(sdk.paused);
    backend.QueuePause(false);
    engine.RunFrame();
    EXPECT_FALSE(sdk.paused);
}

// With its object inactive the component still initialises the SDK but does not subscribe, so the
// initialisation notice passes unheard. Once the object is active, a failed load must be logged
// exactly once.
TEST(AdManagerStartUp, AComponentWhoseObjectStartsInactiveInitialisesTheSdkAndSubscribesOnceEnabled) {
    HeadlessBackend backend(kFrame);
    Engine engine(backend, EngineConfig{});
    std::vector<std::string> lines;
    engine.log().SetSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
    GameObject* object = nullptr;
    engine.RegisterScene("Ads", [&](Scene& scene) {
        object = &scene.CreateObject("AdManager");
        object->SetActive(false);
        object->AddComponent<AdManager>(kKey);  // the application's own SDK
    });
    engine.LoadScene("Ads");
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_TRUE(engine.ads().initialized());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Sdk Initialized"), 0);  // nothing subscribed yet

    object->SetActive(true);
    engine.ads().FailLoadsWith("no fill");
    engine.ads().LoadInterstitial();
    // 40 frames of 0.125 are five seconds, time for the SDK to report the failed load.
    for (int i = 0; i < 40; ++i) engine.RunFrame();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Interstitial load is failed   no fill"), 1);
}

// Switching the object off keeps the first set of subscriptions, and switching it on adds a
// second. Each notice is then handled twice, so one initialisation starts two cycles with
// identical times.
TEST_F(AdCycleTest, EnabledAgainItSubscribesOnceMoreSoOneInitialisationNoticeStartsTwoCycles) {
    manager().gameObject().SetActive(false);
    manager().gameObject().SetActive(true);
    EXPECT_EQ(sdk.SubscriberCounts(), std::vector<std::size_t>(8, 2));
    double t0 = Now();
    sdk.initializationCompleted.Fire();
    AdError error{"x"};
    sdk.interstitialLoadFailed.Fire(&error);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Sdk Initialized", "Sdk Initialized", "Interstitial load is failed   x",
                                                 "Interstitial load is failed   x"}));
    RunUntil(t0 + 400);
    ExpectTimes(sdk.TimesOf("load"), {t0 + 50, t0 + 50, t0 + 350, t0 + 350});
    ExpectTimes(sdk.TimesOf("show"), {t0 + 300, t0 + 300});
}

// The scene changes 10 seconds into the first wait, so a cycle that outlived its component would
// load at 50, well within the 700 seconds run below.
TEST_F(AdCycleTest, AfterASceneChangeNoNoticeReachesTheComponentThatIsGoneAndItsCycleStops) {
    double t0 = Now();
    sdk.initializationCompleted.Fire();
    RunUntil(t0 + 10);
    engine.LoadScene("Empty");
    engine.RunFrame();
    ASSERT_EQ(engine.scene().FindByType<AdManager>(), nullptr);
    // Zero subscribers must hold before the notices are fired, since a handler left behind would
    // run on a component that no longer exists.
    EXPECT_EQ(sdk.SubscriberCounts(), std::vector<std::size_t>(8, 0));
    log.clear();
    sdk.FireEveryNotice();
    RunUntil(t0 + 700);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(sdk.TimesOf("load").empty());
}

// The table scene and the application's own SDK.
class AdTableTest : public TableFixture {
protected:
    static SceneSettings WithKey() {
        SceneSettings settings;
        settings.adsAppKey = kKey;
        return settings;
    }
    // Matches on parts of the text, so a zero means the log has no ad line of either kind.
    int AdLines() const {
        int n = 0;
        for (auto& [level, m] : log())
            if (m.find("Interstitial") != std::string::npos || m.find("Sdk") != std::string::npos) ++n;
        return n;
    }
    static double Now() { return Time::realtimeSinceStartup(); }
};

TEST_F(AdTableTest, TheTableCarriesTheComponentWithTheDeploymentsKeyAndNoneWithoutOne) {
    StartTable(7, WithKey());
    AdManager* ads = scene().FindByType<AdManager>();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->AppKey, kKey);
    EXPECT_FALSE(Logged("Sdk Initialized"));  // the SDK answers on the next frame
    RunFrames(1);
    EXPECT_EQ(CountLogged("Sdk Initialized"), 1);

    // The same seed without a key; the final zero relies on the log starting afresh with this
    // table.
    StartTable(7);
    EXPECT_EQ(scene().FindByType<AdManager>(), nullptr);
    RunFrames(3);
    EXPECT_EQ(AdLines(), 0);
}

TEST_F(AdTableTest, TheComponentOfTheFirstTableCarriesOnThroughANewHandAndItsCopyNeverStarts) {
    StartTable(7, WithKey());
    RunFrames(2);
    AdManager* first = scene().FindByType<AdManager>();
    engine().LoadScene(kTableScene);
    RunFrames(3);
    EXPECT_EQ(CountLogged("Sdk Initialized"), 1);
    // Comparing with the first pointer shows that the survivor is the original component and not
    // the new table's copy.
    EXPECT_EQ(scene().FindAllByType<AdManager>(), std::vector<AdManager*>{first});
    // The copy that came with the new table heard nothing and left no subscription behind.
    engine().ads().FailLoadsWith("no fill");
    engine().ads().LoadInterstitial();
    RunSeconds(5);
    EXPECT_EQ(CountLogged("Interstitial load is failed   no fill"), 1);
}

// Plays two matches and compares every ad opening with a fixed 300-second grid that starts at the
// only initialisation.
TEST_F(AdTableTest, OverTwoMatchesTheSdkIsInitialisedOnceAndAnAdShowsEveryThreeHundredSecondsAcrossHands) {
    SceneSettings settings = WithKey();
    settings.turnTimeout = 10;
    // Exact frame times let the openings be compared with computed sums.
    backend().SetFrameSeconds(kFrame);
    StartTable(7, settings);
    LocalAdsSdk& ads = engine().ads();
    std::vector<double> initialised, opened;
    Subscription onInit = ads.initializationCompleted.Subscribe([&] { initialised.push_back(Now()); });
    Subscription onOpen = ads.interstitialOpened.Subscribe([&](const AdInfo*) { opened.push_back(Now()); });

    std::vector<double> tableLoads{Now()};  // real time at which each table came
    double secondMatch = -1;
    int matches = 0;
    bool onScoreboard = false;
    // The limit on game time ends the loop if a match never finishes; the assertion on matches
    // then fails.
    while (matches < 2 && engine().clock().time < 20000) {
        // Each new hand has the same scene name, so a changed load time is what reveals a new
        // table.
        double loadedAt = engine().clock().levelLoadTime;
        RunFrames(1);
        if (scene().name() == kScoreboardScene) {
            // The increment runs only on the first frame of a scoreboard, as onScoreboard
            // short-circuits it afterwards. The first scoreboard presses the button for a new
            // game; the second brings matches to 2 and ends the loop.
            if (!onScoreboard && ++matches < 2) {
                Object("NewGameButton").GetComponent<Button>()->onClick();
                secondMatch = Now();
            }
            onScoreboard = true;
            continue;
        }
        onScoreboard = false;
        if (engine().clock().levelLoadTime != loadedAt) tableLoads.push_back(Now());
    }
    ASSERT_EQ(matches, 2);
    ASSERT_EQ(tableLoads.size(), 18u);
    // A closing entry, so the loop below also measures the last hand.
    tableLoads.push_back(Now());
    // With every hand shorter than 300 seconds, no single hand has room for a whole cycle, so any
    // ad that opens proves the waits ran on across a table change.
    for (std::size_t i = 1; i < tableLoads.size(); ++i)
        ASSERT_LT(tableLoads[i] - tableLoads[i - 1], 300) << "hand " << i << " outlasts the cycle";

    EXPECT_EQ(CountLogged("Sdk Initialized"), 1);
    ASSERT_EQ(initialised.size(), 1u);
    // An ad opens on the frame after the show it answers.
    std::vector<double> shows;
    // The first opening is 300 seconds and one frame after the initialisation; the later ones
    // follow at 300 each up to the present time.
    for (double at = initialised[0] + 300 + kFrame; at <= Now(); at += 300) shows.push_back(at);
    ASSERT_FALSE(shows.empty());
    ExpectTimes(opened, shows);
    // An ad after the second match began shows that the cycle also outlived the scoreboard.
    EXPECT_GT(shows.back(), secondMatch);
}

}  // namespace
