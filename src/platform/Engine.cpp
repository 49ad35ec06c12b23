/*
 * Drives the game: it owns the clock, the input and the running sequences, loads scenes and calls
 * the component hooks in a fixed order each frame. A component is created, queued, started at the
 * next start-up pass and only then reached by the physics and frame passes. Scene loads and
 * destruction are put off to the edges of a frame, so the passes can hold plain pointers. Cached
 * lists of hooks and colliders are marked stale by changes and rebuilt on next use. The static
 * facades at the end forward to the current engine.
 */
#include "platform/Engine.hpp"
#include <algorithm>
#include <exception>
#include "platform/BoxCollider2D.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/SceneManager.hpp"
#include "platform/Time.hpp"

namespace {
Engine* current = nullptr;
}

Engine::Engine(Backend& backend, EngineConfig config) : backend_(backend), config_(std::move(config)) {
    current = this;
    Input::current_ = &input_;
    random_.Seed(config_.seed);
    clock_.fixedDeltaTime = config_.fixedDeltaTime;
    scene_.onBrought_ = [this](GameObject& o) {
        hookListsStale_ = collidersStale_ = true;
        // While a scene builder runs, new objects are only noted; DoLoad brings them live once the
        // whole scene stands.
        if (!building_) BringLive(o);
    };
    scene_.onAttached_ = [this](GameObject& o, Component& c) {
        hookListsStale_ = collidersStale_ = true;
        // A component added to an object that is not live yet waits for that object's own turn.
        if (o.live_) BringLive(c);
    };
    if (config_.logSink) log_.SetSink(config_.logSink);
    store_.Open(config_.storePath);
    ads_.SetOverlay(backend_.adOverlay());
}

Engine::~Engine() {
    // The sequences go first, while the components their code may refer to still exist.
    for (auto& r : sequences_) r.handle.destroy();
    sequences_.clear();
    // Another engine made in the meantime stays the current one.
    if (current == this) current = nullptr;
    if (Input::current_ == &input_) Input::current_ = &Input::none_;
}

Engine& Engine::Current() {
    if (!current) std::terminate();
    return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

void Engine::LoadScene(const std::string& name) {
    if (!builders_.count(name)) {
        log_.Write(LogLevel::Error, "unknown scene: " + name);
        return;
    }
    // The load is only recorded, so the calling component is not destroyed while it is still
    // running. Of several requests before the next frame, the last wins.
    pendingScene_ = name;
}

// Each component once, whether its object came with the scene, was made by a hook meanwhile
// or got the component later.
void Engine::BringLive(GameObject& o) {
    o.live_ = true;
    // Goes by index and reads the size afresh, because OnCreate may add components and so move the
    // vector's storage.
    for (std::size_t i = 0; i < o.components_.size(); ++i)
        if (!o.components_[i]->created_) BringLive(*o.components_[i]);
}

void Engine::BringLive(Component& c) {
    // Set before the hook runs, so that a nested call for the same object does not create the
    // component twice.
    c.created_ = true;
    c.OnCreate();
    if (c.owner_->active_) c.OnEnable();
    // Components of inactive objects are queued too; activity decides only whether OnEnable runs
    // here.
    pendingStart_.push_back(&c);
}

template <class Gone>
void Engine::DropObjects(Gone gone) {
    // The order matters: sequences and pending starts are released first, then surviving children
    // let go of their parents, and only then is the memory freed. The predicate still reads the
    // parents in the second step.
    auto& objects = scene_.objects_;
    bool any = false;
    for (auto& o : objects)
        if (gone(*o)) { ReleaseObject(*o); any = true; }
    if (!any) return;
    // The children that stay would point at freed memory; they lose their parent.
    for (auto& o : objects)
        if (o->parent_ && gone(*o->parent_) && !gone(*o)) o->parent_ = nullptr;
    std::erase_if(objects, [&gone](auto& o) { return gone(*o); });
    // The lookup cache and the component lists may still hold pointers to the freed objects.
    scene_.cache_.clear();
    hookListsStale_ = collidersStale_ = true;
}

void Engine::DoLoad(const std::string& name) {
    auto& objects = scene_.objects_;
    DropObjects([](const GameObject& o) { return !o.kept_; });
    // A template's sequences would resume on freed memory.
    for (auto& t : scene_.templates_) ReleaseObject(*t);
    scene_.templates_.clear();
    // Objects kept from the previous scene come before this index. They are live already, so only
    // those behind it are brought live below.
    std::size_t firstNew = objects.size();
    scene_.name_ = name;
    clock_.levelLoadTime = clock_.time;
    // Holds back the creation hooks until the builder has finished, so that an OnCreate can find
    // objects built after its own.
    building_ = true;
    builders_[name](scene_);
    building_ = false;
    for (std::size_t i = firstNew; i < objects.size(); ++i) BringLive(*objects[i]);
}

// Must run before an object is freed: a sequence or pending start left behind would be used later
// with a dangling owner.
void Engine::ReleaseObject(GameObject& o) {
    for (auto& c : o.components_) {
        Component* owner = c.get();
        for (auto& r : sequences_)
            if (r.owner == owner) r.handle.destroy();
        std::erase_if(sequences_, [owner](const Running& r) { return r.owner == owner; });
        std::erase(pendingStart_, owner);
    }
}

void Engine::StartPending() {
    // Components created while this runs start in the same pass, after the ones before them.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        // An object marked as destroyed stays in memory until the end of the frame, so it can
        // still be asked here, but it no longer starts.
        if (c->started_ || c->gameObject().destroyed_) continue;
        c->started_ = true;
        // A started component now qualifies for the passes, so the live lists have to be built
        // again.
        liveStale_ = true;
        c->OnStart();
    }
    pendingStart_.clear();
}

void Engine::RebuildHookLists() {
    frameList_.clear();
    physicsList_.clear();
    for (auto& o : scene_.objects_)
        for (auto& c : o->components_) {
            if (c->hooks_ & Component::FrameHook) frameList_.push_back(c.get());
            if (c->hooks_ & Component::PhysicsHook) physicsList_.push_back(c.get());
        }
    hookListsStale_ = false;
    liveStale_ = true;
}

void Engine::RebuildLiveLists() {
    // Stores positions in the full list instead of pointers, so that ForEachWithHook can carry on
    // in that list from the same place when activity changes in mid-pass.
    auto fill = [](const std::vector<Component*>& list, std::vector<std::uint32_t>& live, unsigned leftOut) {
        live.clear();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->started_ && !(list[i]->hooks_ & leftOut) && list[i]->owner_->activeInHierarchy())
                live.push_back(static_cast<std::uint32_t>(i));
    };
    fill(frameList_, liveFrame_, 0);
    fill(frameList_, liveFrameNoPointer_, Component::PointerOnlyFrames);
    fill(physicsList_, livePhysics_, 0);
    liveEpoch_ = GameObject::activityEpoch();
    liveStale_ = false;
}

// The list also holds disabled boxes and those on inactive objects; callers have to filter. It is
// rebuilt in place, so the reference should not be walked across a change to the scene.
const std::vector<BoxCollider2D*>& Engine::colliders() {
    if (collidersStale_) {
        colliders_.clear();
        for (auto& o : scene_.objects_)
            for (auto& c : o->components_)
                if (auto* box = dynamic_cast<BoxCollider2D*>(c.get())) colliders_.push_back(box);
        collidersStale_ = false;
    }
    return colliders_;
}

template <class F>
void Engine::ForEachWithHook(unsigned hook, F&& f) {
    if (hookListsStale_) RebuildHookLists();
    if (liveStale_ || liveEpoch_ != GameObject::activityEpoch()) RebuildLiveLists();
    // Objects made during the pass join from the next pass; none goes before the frame's end.
    // A component made since the last start-up pass waits for its OnStart.
    const std::vector<Component*>& list = hook == Component::FrameHook ? frameList_ : physicsList_;
    const bool pointer = !input_.touches.empty() || input_.mouseDown || input_.mouseHeld || input_.mouseUp;
    const unsigned leftOut = hook == Component::FrameHook && !pointer ? Component::PointerOnlyFrames : 0u;
    const std::vector<std::uint32_t>& live =
        hook == Component::FrameHook ? (leftOut ? liveFrameNoPointer_ : liveFrame_) : livePhysics_;
    const std::uint64_t epoch = liveEpoch_;
    std::size_t next = 0;  // the first place of the hook list not passed yet
    for (std::uint32_t i : live) {
        // The live list was built for one state of activity. If live holds 0, 2 and 5 and the hook
        // at 2 hides something, next is 3 and the scan below checks every place from 3 on.
        if (GameObject::activityEpoch() != epoch) break;
        f(*list[i]);
        next = i + 1;
    }
    // Something was shown or hidden during the pass: the rest is checked one by one, as it stands now.
    if (GameObject::activityEpoch() != epoch)
        for (std::size_t i = next; i < list.size(); ++i)
            if (list[i]->started_ && !(list[i]->hooks_ & leftOut) && list[i]->owner_->activeInHierarchy()) f(*list[i]);
}

template <class F>
void Engine::ForEachActiveComponent(F&& f) {
    auto& objects = scene_.objects_;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject& o = *objects[i];
        if (!o.activeInHierarchy()) continue;
        for (std::size_t k = 0; k < o.components_.size(); ++k) f(*o.components_[k]);
    }
}

void Engine::RunButtons() {
    // Only the first touch works the buttons; a touch that moves or rests is no edge and costs no
    // button search.
    bool touchEdge = !input_.touches.empty() && input_.touches[0].phase != TouchPhase::Moved &&
                     input_.touches[0].phase != TouchPhase::Stationary;
    if (!touchEdge && !input_.mouseDown && !input_.mouseUp) return;  // nothing pressed or released
    Camera* cam = Camera::main();
    if (!cam) return;
    auto toWorld = [cam](Vector2 p) {
        Vector3 w = cam->ScreenToWorldPoint({p.x, p.y, 0});
        return Vector2{w.x, w.y};
    };
    auto inView = [cam](Vector2 p) {
        Rect r = cam->pixelRect();
        return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
    };
    auto buttons = scene_.FindAllByType<Button>();
    auto down = [&](Vector2 screen) {
        if (!inView(screen)) return;
        Vector2 p = toWorld(screen);
        Button* top = nullptr;
        for (Button* b : buttons) {
            if (!b->gameObject().activeInHierarchy() || !b->interactable || !b->Contains(p)) continue;
            // The camera looks along +z, so the smallest z is in front. On equal z the button
            // found later wins.
            if (!top || b->transform().position.z <= top->transform().position.z) top = b;
        }
        if (top) top->pressed = true;
    };
    auto up = [&](Vector2 screen) {
        Vector2 p = toWorld(screen);
        for (Button* b : buttons) {
            if (!b->pressed) continue;
            // Cleared wherever the release happens, and before the action runs, so a press dragged
            // off the button ends without firing.
            b->pressed = false;
            if (inView(screen) && b->gameObject().activeInHierarchy() && b->interactable && b->Contains(p) && b->onClick)
                b->onClick();
        }
    };
    // A touch may also be reported as the mouse; a release clears the press, so it fires once.
    if (!input_.touches.empty()) {
        const Touch& t = input_.touches[0];
        if (t.phase == TouchPhase::Began) down(t.position);
        else if (t.phase == TouchPhase::Ended) up(t.position);
        else if (t.phase == TouchPhase::Canceled)
            for (Button* b : buttons) b->pressed = false;
    }
    if (input_.mouseDown) down(input_.mousePosition);
    if (input_.mouseUp) up(input_.mousePosition);
}

void Engine::RunFrame() {
    ++frameCount_;
    // 1. A load asked for during the previous frame.
    if (!pendingScene_.empty()) {
        // The name is moved out and cleared before loading, so that a LoadScene call from an
        // OnCreate hook is kept for the next frame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        DoLoad(name);
    }
    // 2. Start-up steps.
    StartPending();
    // 3. Input, clock, UI.
    double real = backend_.BeginFrame(input_);
    if (real < 0) real = 0;
    clock_.realtime += real;
    // Only game time is capped. With a maximum of 0.1 and a time scale of 1, a stall of 2 seconds
    // moves realtime by 2 but time by 0.1, which also limits the physics steps to catch up.
    float dt = static_cast<float>(std::min(real, static_cast<double>(config_.maximumDeltaTime)));
    clock_.deltaTime = dt * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    if (auto pause = backend_.TakePauseChange())
        ForEachActiveComponent([&](Component& c) { c.OnPause(*pause); });
    RunButtons();
    // 4. Physics steps.
    clock_.physicsAccumulator += clock_.deltaTime;
    // The remainder is carried over: a step of 0.25 with 0.625 accumulated runs twice and leaves
    // 0.125. The check for a positive step prevents an endless loop.
    while (clock_.fixedDeltaTime > 0 && clock_.physicsAccumulator >= clock_.fixedDeltaTime) {
        clock_.physicsAccumulator -= clock_.fixedDeltaTime;
        ForEachWithHook(Component::PhysicsHook, [](Component& c) { c.OnPhysicsStep(); });
    }
    // 5. Frame hooks.
    ForEachWithHook(Component::FrameHook, [](Component& c) { c.OnFrame(); });
    // 6. Timed waits that have run out.
    ResumeWhere([](const Sequence::promise_type& p, const Clock& c) {
        return (p.wait == Sequence::WaitKind::ScaledTime && c.time >= p.until) ||
               (p.wait == Sequence::WaitKind::RealTime && c.realtime >= p.until);
    });
    // 7. Drawing.
    backend_.Draw(scene_);
    // 8. End of frame.
    ResumeWhere([](const Sequence::promise_type& p, const Clock&) { return p.wait == Sequence::WaitKind::EndOfFrame; });
    // Comes after all hooks and sequences of the frame, so none of them meets an object freed
    // under it.
    DestroyMarked();
    ads_.Advance(clock_.realtime);
}

void Engine::ResumeWhere(bool (*due)(const Sequence::promise_type&, const Clock&)) {
    // Only the waits due now; a wait begun while these run counts from the next pass.
    std::vector<Sequence::Handle> ready;
    for (auto& r : sequences_)
        if (due(r.handle.promise(), clock_)) ready.push_back(r.handle);
    for (auto h : ready) {
        // A sequence resumed earlier in this loop may have ended others. The handle is therefore
        // looked up by value first, as a destroyed one must not be touched.
        bool alive = std::any_of(sequences_.begin(), sequences_.end(), [h](const Running& r) { return r.handle == h; });
        if (alive) Resume(h);
    }
}

void Engine::Resume(Sequence::Handle h) {
    // Cleared before resuming, because the sequence may set its next wait through Suspend while it
    // runs; clearing afterwards would erase that wait.
    h.promise().wait = Sequence::WaitKind::None;
    h.resume();
    if (h.done()) {
        std::erase_if(sequences_, [h](const Running& r) { return r.handle == h; });
        h.destroy();
    }
}

void Engine::StartSequence(Component& owner, Sequence sequence) {
    // From here the engine owns the coroutine and has to destroy it. An empty sequence is ignored.
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    // Listed before its first step, so that one finishing at once is removed by Resume in the
    // usual way.
    sequences_.push_back({h, &owner});
    Resume(h);
}

void Engine::Suspend(Sequence::Handle h, Sequence::WaitKind kind, double seconds) {
    auto& p = h.promise();
    // Timed waits store an absolute end on their own clock, so a scaled wait stands still at time
    // scale 0 while a real one runs on. An end-of-frame wait needs only its kind.
    p.wait = kind;
    if (kind == Sequence::WaitKind::ScaledTime) p.until = clock_.time + seconds;
    else if (kind == Sequence::WaitKind::RealTime) p.until = clock_.realtime + seconds;
}

void Engine::DestroyMarked() {
    if (!scene_.destructionPending_) return;
    scene_.destructionPending_ = false;
    DropObjects([](const GameObject& o) { return o.destroyed_; });
}


// The hooks run before the save, so that what they put into the store is still written. Inactive
// objects are not told.
void Engine::Quit() {
    ForEachActiveComponent([](Component& c) { c.OnQuit(); });
    store_.Save();
}

// Facades.
void Component::StartSequence(Sequence s) { Engine::Current().StartSequence(*this, std::move(s)); }
void SequenceWait::await_suspend(Sequence::Handle h) const noexcept { Engine::Current().Suspend(h, kind, seconds); }
// An exception that leaves a sequence ends the program; the frame loop does not receive it.
void Sequence::promise_type::unhandled_exception() { std::terminate(); }

float Time::deltaTime() { return Engine::Current().clock().deltaTime; }
float Time::fixedDeltaTime() { return Engine::Current().clock().fixedDeltaTime; }
float Time::time() { return static_cast<float>(Engine::Current().clock().time); }
// Measured in scaled game time from the moment DoLoad began building the scene.
float Time::timeSinceLevelLoad() {
    auto& c = Engine::Current().clock();
    return static_cast<float>(c.time - c.levelLoadTime);
}
double Time::realtimeSinceStartup() { return Engine::Current().clock().realtime; }
float Time::timeScale() { return Engine::Current().clock().timeScale; }
// Negative scales become 0, so game time can stop but not run backwards.
void Time::SetTimeScale(float s) { Engine::Current().clock().timeScale = s < 0 ? 0 : s; }


AdsSdk& Ads::Sdk() { return Engine::Current().ads(); }

void SceneManager::LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
const std::string& SceneManager::activeSceneName() { return Engine::Current().scene().name(); }
