#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "platform/Backend.hpp"
#include "platform/Input.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/LocalAdsSdk.hpp"
#include "platform/Log.hpp"
#include "platform/Random.hpp"
#include "platform/Scene.hpp"
#include "platform/Sequence.hpp"

class BoxCollider2D;

struct EngineConfig {
    std::uint64_t seed = 1;
    std::string storePath;  // empty: the store is not kept on disk
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.25f;  // a long stall is not replayed all at once
    bool debugDraw = false;  // development drawing (debug rays) reaches the screen only when asked for
    Logger::Sink logSink;  // empty: the log's own (stderr); set here, the store's warnings at start reach it too
};

struct Clock {
    double time = 0;
    double realtime = 0;
    double levelLoadTime = 0;
    float deltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double physicsAccumulator = 0;
};

// Owns the objects and services and runs one frame at a time, in a fixed order.
class Engine {
public:
    Engine(Backend& backend, EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }
    void LoadScene(const std::string& name);
    const std::string& pendingScene() const { return pendingScene_; }

    // 1 load, 2 start, 3 input/clock/UI, 4 physics, 5 frame, 6 timed waits, 7 draw, 8 end of frame.
    void RunFrame();
    // Quit hooks of every component, then the store is saved.
    void Quit();

    Scene& scene() { return scene_; }
    Backend& backend() { return backend_; }
    Clock& clock() { return clock_; }
    const InputSnapshot& input() const { return input_; }
    RandomGenerator& random() { return random_; }
    KeyValueStore& store() { return store_; }
    Logger& log() { return log_; }
    // The advertising SDK; it outlives every scene load.
    LocalAdsSdk& ads() { return ads_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool debugDraw() const { return config_.debugDraw; }

    // Timed sequences.
    void StartSequence(Component& owner, Sequence sequence);
    void Suspend(Sequence::Handle handle, Sequence::WaitKind kind, double seconds);
    std::size_t runningSequences() const { return sequences_.size(); }

    // Every box collider in creation order, for the point queries.
    const std::vector<BoxCollider2D*>& colliders();

private:
    struct Running {
        Sequence::Handle handle;
        Component* owner;
    };
    void DoLoad(const std::string& name);
    void BringLive(GameObject& object);
    void BringLive(Component& component);
    void StartPending();
    void RunButtons();
    void ResumeWhere(bool (*due)(const Sequence::promise_type&, const Clock&));
    void Resume(Sequence::Handle handle);
    void DestroyMarked();
    // Frees the objects `gone` picks, with their sequences; the others forget them as parent.
    template <class Gone> void DropObjects(Gone gone);
    void ReleaseObject(GameObject& object);
    template <class F> void ForEachActiveComponent(F&& f);
    // Components whose class has this hook, in creation order, skipping inactive objects.
    template <class F> void ForEachWithHook(unsigned hook, F&& f);
    void RebuildHookLists();
    void RebuildLiveLists();

    Backend& backend_;
    EngineConfig config_;
    Scene scene_;
    Clock clock_;
    InputSnapshot input_;
    RandomGenerator random_;
    KeyValueStore store_;
    Logger log_;
    LocalAdsSdk ads_{log_};  // after the log it writes to, and gone before the scene's components
    std::map<std::string, SceneBuilder> builders_;
    std::string pendingScene_;
    bool building_ = false;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> frameList_;
    std::vector<Component*> physicsList_;
    bool hookListsStale_ = true;
    // Places in the hook lists of the started components of active objects, as of liveEpoch_.
    std::vector<std::uint32_t> liveFrame_;
    std::vector<std::uint32_t> liveFrameNoPointer_;  // for frames without pointer input
    std::vector<std::uint32_t> livePhysics_;
    std::uint64_t liveEpoch_ = 0;
    bool liveStale_ = true;
    std::vector<BoxCollider2D*> colliders_;
    bool collidersStale_ = true;  // apart from the hook lists, which a query may not rebuild mid-pass
    std::vector<Running> sequences_;
    std::uint64_t frameCount_ = 0;
};
