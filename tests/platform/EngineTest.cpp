/*
 * Drives a real Engine over a headless backend, frame by frame, and checks the order and the
 * moment of everything a frame does: component hooks, sequences, scene loads, point queries and
 * pointer input. In the fixture a builder fills a scene and Load runs one frame, so a test body
 * starts with frame 1 already done. Recorder components append their hooks to one trace, which the
 * tests compare with an expected order. A requested load takes effect at the start of the next
 * frame, so pointers a builder hands out are set only after that RunFrame. Tests of the log, debug
 * rays, rotations and random ranges need no scene and stand without the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "platform/BoxCollider2D.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "platform/Physics2D.hpp"
#include "platform/SceneManager.hpp"
#include "platform/Time.hpp"
#include "platform/headless/HeadlessBackend.hpp"

namespace {

using Trace = std::vector<std::string>;

// Writes every hook it sees into a shared trace.
class Recorder : public CopyableComponent<Recorder> {
public:
    // The trace may be null, in which case Note does nothing. A copy made from a template keeps
    // the same trace pointer and id, so its hooks land in the same trace as everyone else's.
    explicit Recorder(Trace* trace = nullptr, std::string id = "r") : trace(trace), id(std::move(id)) {}
    Trace* trace;
    std::string id;
    void Note(const std::string& what) { if (trace) trace->push_back(id + ":" + what); }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnFrame() override { Note("frame"); }
    void OnQuit() override { Note("quit"); }
    void OnPause(bool p) override { Note(p ? "pause" : "resume"); }
};

// The backend is declared before the engine because the engine is built on a reference to it, and
// members are constructed in declaration order.
class EngineTest : public ::testing::Test {
protected:
    // Each frame lasts 0.05 s on the virtual clock, so the times and step counts in the tests
    // below follow from the number of RunFrame calls.
    EngineTest() : backend(0.05), engine(backend, EngineConfig{}) {
        engine.log().SetSink([this](LogLevel, const std::string& m) { log.push_back(m); });
    }
    // Registers a scene made by the given builder and loads it with one frame.
    void Load(const std::string& name, SceneBuilder builder) {
        // The load is only requested here; the builder runs inside RunFrame. That frame also runs
        // the start-up hooks and a first frame pass, so traces already hold entries when Load
        // returns.
        engine.RegisterScene(name, std::move(builder));
        engine.LoadScene(name);
        engine.RunFrame();
    }
    HeadlessBackend backend;
    Engine engine;
    Trace trace;
    std::vector<std::string> log;
};

// A free coroutine: its pointers are copied into the coroutine frame, so what they point at must
// outlive the sequence. The frame counts in the notes show in which frame each wait ended.
Sequence Steps(Trace* trace, Engine* engine) {
    trace->push_back("seq:first");
    // Shorter than one 0.05 s frame, so the wait is already over in the frame that started it and
    // resumes after that frame's OnFrame hooks.
    co_await WaitSeconds(0.01);
    trace->push_back("seq:timed " + std::to_string(engine->frameCount()));
    co_await WaitEndOfFrame();
    trace->push_back("seq:eof " + std::to_string(engine->frameCount()));
    // Begun while the end of frame 1 is being handled, so it must not be met by that same end of
    // frame; it resumes in frame 2.
    co_await WaitEndOfFrame();
    trace->push_back("seq:eof " + std::to_string(engine->frameCount()));
}

class Sequencer : public Recorder {
public:
    using Recorder::Recorder;
    // Set by the builder after AddComponent returns, so it may be read from OnStart on but not in
    // a constructor.
    Engine* engine = nullptr;
    void OnStart() override {
        Note("start");
        // StartSequence runs the body up to its first wait before it returns, which is why
        // "seq:first" comes before "seq:returned" in the trace.
        StartSequence(Steps(trace, engine));
        trace->push_back("seq:returned");
    }
};

TEST_F(EngineTest, OneFrameRunsItsStepsInOrder) {
    Load("A", [this](Scene& s) {
        auto& seq = s.CreateObject("o").AddComponent<Sequencer>(&trace, "o");
        seq.engine = &engine;
    });
    // The physics step is 0.02 s and a frame 0.05 s: two steps in the first frame.
    Trace expected = {"o:create", "o:enable", "o:start", "seq:first", "seq:returned", "o:physics",
                      "o:physics", "o:frame", "seq:timed 1", "seq:eof 1"};
    // The whole trace is compared, so an extra, missing or displaced hook fails as well as a wrong
    // order.
    EXPECT_EQ(trace, expected);
    engine.RunFrame();
    EXPECT_EQ(trace.back(), "seq:eof 2") << "a wait begun at the end of a frame lasts until the end of the next";
}

TEST_F(EngineTest, ObjectsMadeDuringStartUpStartInTheSameFrameAfterTheirMaker) {
    class Maker : public Recorder {
    public:
        using Recorder::Recorder;
        // The builder fills this in once AddComponent has returned; OnStart dereferences it
        // unchecked.
        GameObject* templ = nullptr;
        void OnStart() override {
            Note("start");
            Engine::Current().scene().Instantiate(*templ, {}, {});
        }
    };
    Load("A", [this](Scene& s) {
        GameObject& t = s.CreateTemplate("t");
        t.AddComponent<Recorder>(&trace, "copy");
        s.CreateObject("m").AddComponent<Maker>(&trace, "maker").templ = &t;
        // Stands behind the maker to show that a copy made during start-up joins the end of the
        // queue and does not jump ahead of objects already waiting.
        s.CreateObject("late").AddComponent<Recorder>(&trace, "late");
    });
    Trace starts;
    for (auto& e : trace)
        if (e.ends_with(":start")) starts.push_back(e);
    // The template's own Recorder has the id "copy" too, so a start hook run on the template would
    // show up here as a second "copy:start".
    EXPECT_EQ(starts, (Trace{"maker:start", "late:start", "copy:start"}));
    // The copy got its creation hooks at once, inside the maker's start-up.
    auto created = std::find(trace.begin(), trace.end(), "copy:create");
    auto makerStart = std::find(trace.begin(), trace.end(), "maker:start");
    EXPECT_LT(makerStart, created);
}

// Asks for scene B from its frame hook and notes what follows in the same frame.
class Loader : public Component {
public:
    Trace* trace = nullptr;
    void OnFrame() override {
        // Load has used up frame 1, so the request falls in the first frame the test runs itself.
        // The exact match keeps it to one request.
        if (Engine::Current().frameCount() != 2) return;
        SceneManager::LoadScene("B");
        trace->push_back("after request, scene " + SceneManager::activeSceneName());
        // Started in frame 2, so its first wait ends with frame 2, still in A. The second would
        // end with frame 3, but B replaces A at the start of that frame.
        StartSequence(Waiter(trace));
    }
    // Static, so the coroutine touches no member and depends only on the trace pointer it was
    // given.
    static Sequence Waiter(Trace* trace) {
        co_await WaitEndOfFrame();
        trace->push_back("eof in " + SceneManager::activeSceneName());
        co_await WaitEndOfFrame();
        trace->push_back("second eof in " + SceneManager::activeSceneName());
    }
};

TEST_F(EngineTest, SceneLoadTakesEffectAtTheNextFrameBeforeItsEndOfFrameWaits) {
    engine.RegisterScene("B", [this](Scene& s) { s.CreateObject("b").AddComponent<Recorder>(&trace, "b"); });
    Load("A", [this](Scene& s) { s.CreateObject("a").AddComponent<Loader>().trace = &trace; });
    engine.RunFrame();  // frame 2 asks for B
    // The request alone must leave the scene as it is until the next frame begins.
    EXPECT_EQ(engine.scene().name(), "A");
    EXPECT_EQ(trace, (Trace{"after request, scene A", "eof in A"}));
    engine.RunFrame();
    EXPECT_EQ(engine.scene().name(), "B");
    EXPECT_EQ(engine.scene().FindByName("a"), nullptr);
    // The waiter died with its component before its second end of frame.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "second eof in B"), 0);
    EXPECT_EQ(engine.runningSequences(), 0u);
}

// Never finishes by itself; only the loss of its component ends it. The counter goes up once at
// the start and once per end of frame after that.
Sequence Forever(int* ticks) {
    while (true) {
        ++*ticks;
        co_await WaitEndOfFrame();
    }
}

TEST_F(EngineTest, SequencesStopWhenTheirComponentGoesAway) {
    int ticks = 0;
    GameObject* o = nullptr;
    Load("A", [&](Scene& s) { o = &s.CreateObject("o"); o->AddComponent<Recorder>(); });
    // Outside a frame the body still runs at once up to its first wait: one tick here, and the
    // frame below brings the second.
    o->GetComponent<Recorder>()->StartSequence(Forever(&ticks));
    engine.RunFrame();
    EXPECT_EQ(ticks, 2);
    engine.scene().Destroy(*o);
    engine.RunFrame();  // destroyed at this frame's end, after its last wait resumed
    // Read after the destroying frame rather than fixed in advance, because the sequence still
    // resumes once in that frame. Only growth beyond this point is an error.
    int atDestruction = ticks;
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_EQ(ticks, atDestruction);
    EXPECT_EQ(engine.runningSequences(), 0u);
}

TEST_F(EngineTest, RealTimeWaitsIgnoreTheTimeScale) {
    Load("A", [&](Scene& s) { s.CreateObject("o").AddComponent<Recorder>(); });
    auto* r = engine.scene().FindByType<Recorder>();
    Trace done;
    // The lambda captures nothing, so the coroutine has no closure to outlive; both arguments are
    // copied into its frame.
    auto wait = [](Trace* t, bool real) -> Sequence {
        if (real) co_await WaitRealSeconds(0.2);
        else co_await WaitSeconds(0.2);
        t->push_back(real ? "real" : "scaled");
    };
    Time::SetTimeScale(0);
    r->StartSequence(wait(&done, true));
    r->StartSequence(wait(&done, false));
    // Ten frames are 0.5 s of real time, well past the 0.2 s wait, while scaled time stands still
    // at scale 0.
    for (int i = 0; i < 10; ++i) engine.RunFrame();
    EXPECT_EQ(done, (Trace{"real"}));
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    Time::SetTimeScale(1);
    // Scaled time now runs for 0.5 s, so the second wait ends too. It was held up by the zero
    // scale, not lost.
    for (int i = 0; i < 10; ++i) engine.RunFrame();
    EXPECT_EQ(done, (Trace{"real", "scaled"}));
}

TEST_F(EngineTest, TimeSinceLevelLoadStartsAgainWithEachLoad) {
    engine.RegisterScene("B", [](Scene&) {});
    Load("A", [](Scene&) {});
    // With the frame Load ran this makes ten frames of 0.05 s, hence 0.5 s since the load.
    for (int i = 0; i < 9; ++i) engine.RunFrame();
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5, 1e-4);
    engine.LoadScene("B");
    engine.RunFrame();
    // The frame that performs the load already counts towards the new scene: one frame, 0.05 s.
    // The overall clock goes on to eleven frames, 0.55 s.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.05, 1e-4);
    EXPECT_NEAR(Time::time(), 0.55, 1e-4);
}

TEST_F(EngineTest, LookupsSkipObjectsMarkedForDestructionAndKeptObjectsSurviveLoads) {
    engine.RegisterScene("B", [](Scene& s) { s.CreateObject("fresh").AddComponent<Recorder>(); });
    Load("A", [](Scene& s) {
        s.CreateObject("first").AddComponent<Recorder>();
        s.CreateObject("second").AddComponent<Recorder>();
        GameObject& kept = s.CreateObject("kept");
        kept.tag = "Keep";
        // The kept object has no Recorder, so after the load the only Recorder to be found is the
        // one on "fresh".
        s.DontDestroyOnLoad(kept);
    });
    // The same Scene object is refilled by each load, so this reference still works after B comes
    // in. Pointers to objects that were not kept do not.
    Scene& scene = engine.scene();
    EXPECT_EQ(&scene.FindByType<Recorder>()->gameObject(), scene.FindByName("first"));
    scene.Destroy(*scene.FindByName("first"));
    // No frame has run since Destroy. The object is only marked, yet every lookup must already
    // pass over it.
    EXPECT_EQ(&scene.FindByType<Recorder>()->gameObject(), scene.FindByName("second"));
    EXPECT_EQ(scene.FindAllByType<Recorder>().size(), 1u);
    engine.LoadScene("B");
    engine.RunFrame();
    ASSERT_NE(scene.FindWithTag("Keep"), nullptr);
    EXPECT_EQ(scene.FindByName("second"), nullptr);
    EXPECT_EQ(scene.FindByType<Recorder>()->gameObject().name, "fresh");
}

TEST_F(EngineTest, UnknownSceneIsAnErrorAndKeepsTheCurrentOne) {
    Load("A", [](Scene&) {});
    engine.LoadScene("Nowhere");
    engine.RunFrame();
    EXPECT_EQ(engine.scene().name(), "A");
    // Compares the whole log, so the failed load must report exactly one message and nothing else
    // may have been logged.
    EXPECT_EQ(log, (std::vector<std::string>{"unknown scene: Nowhere"}));
}

TEST_F(EngineTest, QuitAndPauseReachEveryComponent) {
    Load("A", [this](Scene& s) { s.CreateObject("o").AddComponent<Recorder>(&trace, "o"); });
    backend.QueuePause(true);
    engine.RunFrame();
    engine.Quit();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "o:pause"), trace.end());
    // No frame runs after Quit, so the quit hook must have been called before Quit returned.
    EXPECT_EQ(trace.back(), "o:quit");
}

TEST_F(EngineTest, TemplateCopiesHaveTheirOwnComponents) {
    Load("A", [](Scene& s) {
        GameObject& t = s.CreateTemplate("tile");
        t.tag = "Tile";
        t.AddComponent<BoxCollider2D>(Vector2{2, 3});
    });
    Scene& scene = engine.scene();
    ASSERT_EQ(scene.FindWithTag("Tile"), nullptr) << "templates are never looked up";
    GameObject* templ = nullptr;
    // Templates live apart from the objects; make two copies through a fresh scene build.
    engine.RegisterScene("B", [&](Scene& s) {
        GameObject& t = s.CreateTemplate("tile");
        t.AddComponent<BoxCollider2D>(Vector2{2, 3});
        templ = &t;
    });
    engine.LoadScene("B");
    engine.RunFrame();
    GameObject& a = scene.Instantiate(*templ, {1, 2, 3}, Quaternion::Euler(0, 0, 90));
    GameObject& b = scene.Instantiate(*templ, {0, 0, 0}, {});
    // Changing one copy must leave the other at the template's 2 by 3.
    a.GetComponent<BoxCollider2D>()->size = {9, 9};
    EXPECT_EQ(b.GetComponent<BoxCollider2D>()->size, (Vector2{2, 3}));
    // The copied component must point at its new owner, not at the template it was copied from.
    EXPECT_EQ(&a.GetComponent<BoxCollider2D>()->gameObject(), &a);
    EXPECT_EQ(a.transform.position, (Vector3{1, 2, 3}));
}

// The hooks one recorder saw, in order.
Trace HooksOf(const Trace& trace, const std::string& id) {
    Trace hooks;
    // The colon belongs to the prefix so that one id cannot match a longer one: "a" does not pick
    // up "after:start". For the id "late", "late:start" becomes "start".
    for (const std::string& e : trace)
        if (e.starts_with(id + ":")) hooks.push_back(e.substr(id.size() + 1));
    return hooks;
}

// Each start-up hook once, all three before the first physics step or frame.
void ExpectBroughtLiveOnce(const Trace& trace, const std::string& id) {
    SCOPED_TRACE(id);
    Trace hooks = HooksOf(trace, id);
    // Three start-up hooks and at least one step or frame. The ASSERT leaves this helper before
    // the iterator arithmetic below could run past the end.
    ASSERT_GE(hooks.size(), 4u);
    EXPECT_EQ(Trace(hooks.begin(), hooks.begin() + 3), (Trace{"create", "enable", "start"}));
    // A start-up hook that came a second time would be neither "physics" nor "frame" and fails
    // here. So would a pause or quit, so call this before sending either.
    for (std::size_t i = 3; i < hooks.size(); ++i) EXPECT_TRUE(hooks[i] == "physics" || hooks[i] == "frame") << hooks[i];
}

TEST_F(EngineTest, ObjectsMadeByAButtonOrAPhysicsStepStartBeforeTheirFirstStep) {
    // Makes a copy of its template in its first physics step.
    class PhysicsMaker : public Component {
    public:
        GameObject* templ = nullptr;
        // Physics steps come several to a frame. Without the flag each would make another copy,
        // and the repeated "create" entries under one id would look like a double start-up.
        bool made = false;
        void OnPhysicsStep() override {
            if (made) return;
            made = true;
            Engine::Current().scene().Instantiate(*templ, {}, {});
        }
    };
    GameObject* buttonObject = nullptr;
    Load("A", [&](Scene& s) {
        // The camera is needed because input comes in screen coordinates: the button's world
        // position is turned into a screen point through Camera::main().
        s.CreateObject("camera").transform.position = {0, 0, -10};
        s.FindByName("camera")->AddComponent<Camera>();
        GameObject& fromPhysics = s.CreateTemplate("fromPhysics");
        fromPhysics.AddComponent<Recorder>(&trace, "physicsCopy");
        s.CreateObject("maker").AddComponent<PhysicsMaker>().templ = &fromPhysics;
        GameObject& fromButton = s.CreateTemplate("fromButton");
        fromButton.AddComponent<Recorder>(&trace, "buttonCopy");
        buttonObject = &s.CreateObject("button");
        buttonObject->AddComponent<Button>().onClick = [&fromButton] {
            Engine::Current().scene().Instantiate(fromButton, {}, {});
        };
    });
    // The button's action runs at the release, before the physics steps of that frame.
    Vector3 screen = Camera::main()->WorldToScreenPoint(buttonObject->transform.position);
    // Press and release go in as two snapshots, since the click needs the button to go down and
    // then up over the same spot.
    InputSnapshot press;
    press.mouseDown = press.mouseHeld = true;
    press.mousePosition = {screen.x, screen.y};
    backend.QueueInput(press);
    InputSnapshot release;
    release.mouseUp = true;
    release.mousePosition = press.mousePosition;
    backend.QueueInput(release);
    // Enough frames for the press, the release and then further steps, so that both copies have
    // the fourth hook ExpectBroughtLiveOnce asks for.
    for (int i = 0; i < 4; ++i) engine.RunFrame();

    ExpectBroughtLiveOnce(trace, "physicsCopy");
    ExpectBroughtLiveOnce(trace, "buttonCopy");
}

TEST_F(EngineTest, AnObjectMadeFromAHookDuringALoadIsBroughtLiveOnce) {
    class CreateMaker : public Component {
    public:
        GameObject* templ = nullptr;
        // Uses templ, which the builder sets only after AddComponent returns. This works because,
        // during a load, creation hooks wait until the builder is done.
        void OnCreate() override { Engine::Current().scene().Instantiate(*templ, {}, {}); }
    };
    Load("A", [this](Scene& s) {
        GameObject& t = s.CreateTemplate("t");
        t.AddComponent<Recorder>(&trace, "copy");
        s.CreateObject("maker").AddComponent<CreateMaker>().templ = &t;
        // Comes after the maker, so the object list grows while its own hooks are still due. It
        // must neither be skipped nor be brought live twice.
        s.CreateObject("after").AddComponent<Recorder>(&trace, "after");
    });
    engine.RunFrame();
    ExpectBroughtLiveOnce(trace, "copy");
    ExpectBroughtLiveOnce(trace, "after");
    // The copy and "after"; the template's Recorder must not be counted.
    EXPECT_EQ(engine.scene().FindAllByType<Recorder>().size(), 2u);
}

TEST_F(EngineTest, AComponentAddedLaterGetsItsStartUpHooksAndIsFoundAtOnce) {
    class Late : public Recorder {
    public:
        using Recorder::Recorder;
    };
    GameObject* o = nullptr;
    Load("A", [&](Scene& s) { o = &s.CreateObject("o"); });
    Scene& scene = engine.scene();
    ASSERT_EQ(scene.FindByType<Late>(), nullptr);  // a remembered answer that must not stay
    // Asked before the collider exists for the same reason: an empty answer to a point query must
    // not outlive the change either.
    ASSERT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);

    Late& late = o->AddComponent<Late>(&trace, "late");
    auto& box = o->AddComponent<BoxCollider2D>(Vector2{1, 1});
    EXPECT_EQ(scene.FindByType<Late>(), &late);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), &box);
    // On a live object, create and enable run inside AddComponent, unlike during a scene build.
    // Start waits for the next frame.
    EXPECT_EQ(HooksOf(trace, "late"), (Trace{"create", "enable"}));
    engine.RunFrame();
    ExpectBroughtLiveOnce(trace, "late");
    EXPECT_EQ(HooksOf(trace, "late").back(), "frame");
}

// Notes a tick into its own trace at the end of every frame, reaching its component each time.
class Ticker : public CopyableComponent<Ticker> {
public:
    Trace* trace = nullptr;
    // A member coroutine keeps using this after every wait, so it must be ended before its
    // component is destroyed.
    Sequence Tick() {
        while (true) {
            trace->push_back("tick " + gameObject().name);
            co_await WaitEndOfFrame();
        }
    }
};

TEST_F(EngineTest, TheSequencesOfTemplatesEndWhenALoadDropsThem) {
    engine.RegisterScene("B", [](Scene&) {});
    Ticker* templateTicker = nullptr;
    Load("A", [&](Scene& s) {
        templateTicker = &s.CreateTemplate("template").AddComponent<Ticker>();
        templateTicker->trace = &trace;
    });
    // The first tick comes at once and the second at the end of the next frame, which gives the
    // two entries expected below.
    templateTicker->StartSequence(templateTicker->Tick());
    engine.RunFrame();
    ASSERT_EQ(trace, (Trace{"tick template", "tick template"}));
    engine.LoadScene("B");
    engine.RunFrame();
    engine.RunFrame();
    // The load drops the template at the start of the frame, before that frame's end-of-frame
    // waits, so no third tick may appear. The pointer templateTicker is dead from then on.
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_EQ(engine.runningSequences(), 0u);
}

TEST_F(EngineTest, AKeptObjectForgetsAParentTheLoadDrops) {
    engine.RegisterScene("B", [](Scene&) {});
    GameObject* child = nullptr;
    Load("A", [&](Scene& s) {
        GameObject& parent = s.CreateObject("parent");
        child = &s.CreateObject("child");
        child->SetParent(&parent);
        // Only the child is kept, so the load destroys its parent and would leave the child with a
        // dangling pointer unless the link is cleared.
        s.DontDestroyOnLoad(*child);
        parent.SetActive(false);
    });
    // The child itself was never switched off; it is inactive only through its parent. Once the
    // parent is gone it must count as active again.
    ASSERT_FALSE(child->activeInHierarchy());
    engine.LoadScene("B");
    engine.RunFrame();
    ASSERT_EQ(engine.scene().FindByName("child"), child);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST(EngineLogTest, TheStoresWarningsAtTheStartReachTheRunsLog) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("okey-engine-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the engine opens the store.
    std::ofstream(dir / "prefs") << "garbage\n";
    EngineConfig config;
    config.storePath = (dir / "prefs").string();
    std::vector<std::string> warnings;
    // The sink goes in through the config because the store is read while the Engine is being
    // constructed; a SetSink call afterwards would miss the warning.
    config.logSink = [&](LogLevel level, const std::string& m) {
        if (level == LogLevel::Warning) warnings.push_back(m);
    };
    HeadlessBackend backend;
    Engine engine(backend, config);
    // Comes before the assertions, since a failed ASSERT leaves the test at once and would leave
    // the directory behind.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("set aside"), std::string::npos) << warnings[0];
}

TEST(DebugDrawTest, RaysReachTheBackendOnlyWhenAskedFor) {
    class CountingBackend : public HeadlessBackend {
    public:
        int rays = 0;
        void DrawRay(Vector3, Vector3, float) override { ++rays; }
    };
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked for" : "by default");
        CountingBackend backend;
        EngineConfig config;
        config.debugDraw = asked;
        Engine engine(backend, config);
        // A static call with no engine argument; it must find its way to the backend of the Engine
        // constructed just above.
        Log::DrawRay(0, 0, 0, 0, 0, 1, 1);
        EXPECT_EQ(backend.rays, asked ? 1 : 0);
    }
}

TEST(TransformTest, DirectionsFollowTheRotation) {
    struct Case { float z; Vector3 right, up; };
    // Turning by z counter-clockwise gives right = (cos z, sin z) and up = (-sin z, cos z): at 90
    // degrees (0, 1) and (-1, 0). The comparisons allow 1e-5 because float sines and cosines do
    // not come out exact.
    const Case cases[] = {{0, {1, 0, 0}, {0, 1, 0}}, {90, {0, 1, 0}, {-1, 0, 0}}, {180, {-1, 0, 0}, {0, -1, 0}},
                          {270, {0, -1, 0}, {1, 0, 0}}};
    for (const Case& c : cases) {
        Transform t;
        t.SetEulerAngles(0, 0, c.z);
        EXPECT_NEAR(t.right().x, c.right.x, 1e-5) << c.z;
        EXPECT_NEAR(t.right().y, c.right.y, 1e-5) << c.z;
        EXPECT_NEAR(t.up().x, c.up.x, 1e-5) << c.z;
        EXPECT_NEAR(t.up().y, c.up.y, 1e-5) << c.z;
        EXPECT_NEAR(t.forward().z, 1, 1e-5) << c.z;
    }
    Transform tilted;
    tilted.SetEulerAngles(90, 0, 0);
    // A quarter turn about x carries forward from (0, 0, 1) to (0, -1, 0), which pins the sign of
    // that rotation.
    EXPECT_NEAR(tilted.forward().y, -1, 1e-5);
}

TEST(RandomTest, RangesStayInsideTheirBoundsAndRepeatForASeed) {
    RandomGenerator a(42), b(42);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper bound, so 3 to 7 yields 3, 4, 5 or 6; the float
        // range below may reach its maximum.
        int v = a.Range(3, 7);
        EXPECT_EQ(v, b.Range(3, 7));
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        sawMin |= v == 3;
        sawMaxMinusOne |= v == 6;
        float f = a.Range(1.5f, 3.0f);
        // The result is dropped on purpose: b must make the same draws as a, or the integer
        // comparison of the next round would fall out of step.
        b.Range(1.5f, 3.0f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its minimum";
}

class PointQueryTest : public EngineTest {
protected:
    // All boxes lie on x = y = 0 and cover half a unit each way, so in a point query only z, the
    // enabled flag and the object's active state tell them apart.
    BoxCollider2D& Box(Scene& s, const std::string& name, float z, const std::string& tag = "Untagged") {
        GameObject& o = s.CreateObject(name);
        o.transform.position = {0, 0, z};
        o.tag = tag;
        return o.AddComponent<BoxCollider2D>(Vector2{1, 1});
    }
};

TEST_F(PointQueryTest, NearestEnabledColliderOfAnActiveObjectWins) {
    BoxCollider2D *far = nullptr, *mid = nullptr, *near = nullptr, *hidden = nullptr;
    Load("A", [&](Scene& s) {
        far = &Box(s, "far", 2, "Slot");
        mid = &Box(s, "mid", 0, "Spot");
        near = &Box(s, "near", -1);
        hidden = &Box(s, "hidden", -5);
        // At z -5 it would be the nearest of the four, so it would win any query that overlooked
        // the inactive object.
        hidden->gameObject().SetActive(false);
    });
    near->enabled = false;
    // With "near" disabled and "hidden" inactive, "mid" at z 0 beats "far" at z 2: the lower z is
    // the nearer.
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.3f}), mid);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 3}), nullptr);
    auto all = Physics2D::OverlapPointAll({0.2f, 0.3f});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object->name, "mid");
    EXPECT_EQ(all[0].tag, "Spot");
    EXPECT_EQ(all[1].tag, "Slot");
    near->enabled = true;
    // No frame has run in between; the enabled flag must count from the very next query.
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.3f}), near);
}

TEST_F(PointQueryTest, BoxesTurnAndScaleWithTheirObject) {
    BoxCollider2D* box = nullptr;
    Load("A", [&](Scene& s) {
        box = &Box(s, "b", 0);
        box->size = {2, 0.5f};
        box->gameObject().transform.SetEulerAngles(0, 0, 90);
        // The 2 by 0.5 box scales to 4 by 1, and the quarter turn makes it 1 wide and 4 high. It
        // reaches 0.5 sideways and 2 up, so (0.4, 1.9) is inside and (1.9, 0.4) outside; without
        // the turn it would be the other way round.
        box->gameObject().transform.localScale = {2, 2, 1};
    });
    EXPECT_TRUE(box->OverlapPoint({0.4f, 1.9f}));
    EXPECT_FALSE(box->OverlapPoint({1.9f, 0.4f}));
}

}  // namespace

namespace {
// Follows the pointer only: the frame pass may leave it out of frames without pointer input.
class PointerFollower final : public Component {
public:
    // Marks the class as one whose OnFrame may be left out. Recorder carries no such mark and must
    // get every frame.
    static constexpr bool kFrameNeedsPointer = true;
    explicit PointerFollower(Trace* trace) : trace(trace) {}
    Trace* trace;
    // Has no "id:frame" form like the Recorder notes, so the filter in the test below names it
    // separately.
    void OnFrame() override { trace->push_back("pointer"); }
};
}  // namespace

TEST_F(EngineTest, AClassThatNeedsThePointerGetsItsFramesOnlyWhenThereIsPointerInput) {
    Load("s", [this](Scene& s) {
        s.CreateObject("a").AddComponent<Recorder>(&trace, "a");
        // Sits between two recorders, so the expected traces also show that it is called in its
        // place and that leaving it out does not disturb its neighbours.
        s.CreateObject("p").AddComponent<PointerFollower>(&trace);
        s.CreateObject("b").AddComponent<Recorder>(&trace, "b");
    });
    struct Case {
        const char* input;
        InputSnapshot snapshot;
        Trace frame;
    };
    InputSnapshot touch, down, held, up, key;
    // A finger resting without moving still counts as pointer input.
    touch.touches.push_back({{10, 10}, TouchPhase::Stationary});
    down.mouseDown = down.mouseHeld = true;
    held.mouseHeld = true;
    up.mouseUp = true;
    key.keysDown = "t";
    const Trace all = {"a:frame", "pointer", "b:frame"}, without = {"a:frame", "b:frame"};
    const Case cases[] = {{"nothing", {}, without}, {"a touch", touch, all}, {"a mouse press", down, all},
                          {"a held button", held, all}, {"a release", up, all}, {"a key only", key, without}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Drops what Load and the earlier cases left behind, so each case sees its own frame only.
        trace.clear();
        backend.QueueInput(c.snapshot);
        engine.RunFrame();
        // Physics notes are filtered out, as the number of steps per frame is of no interest here.
        Trace frames;
        for (auto& t : trace)
            if (t.find("frame") != std::string::npos || t == "pointer") frames.push_back(t);
        EXPECT_EQ(frames, c.frame);
    }
}
