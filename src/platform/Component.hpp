#pragma once
#include <memory>
#include <type_traits>
#include "platform/Sequence.hpp"

class GameObject;
class Transform;

// One address per component class: an exact-type lookup is a pointer compare, not a cast.
template <class T>
struct ComponentTypeKey {
    static constexpr char key = 0;
};

// Base of every component. The hooks are called by the engine's frame loop.
class Component {
public:
    virtual ~Component();

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}

    // Copies used by templates; components that can live on a template override this.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    // Runs the sequence's first step at once; the rest resumes from the frame loop.
    // The sequence is stopped when this component goes away.
    void StartSequence(Sequence sequence);

    // The per-frame hooks a class overrides, so the frame loop calls only those.
    // A class whose OnFrame does nothing in a frame without pointer input (no touch, no mouse
    // button down, held or up) says so with `static constexpr bool kFrameNeedsPointer = true;`,
    // and the frame pass leaves it out of such frames: the same outcome, without a call per object.
    enum Hook : unsigned { FrameHook = 1, PhysicsHook = 2, AllHooks = 3, PointerOnlyFrames = 4 };
    template <class T>
    static constexpr unsigned HooksOf() {
        unsigned hooks = 0;
        if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) hooks |= FrameHook;
        if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) hooks |= PhysicsHook;
        if constexpr (requires { T::kFrameNeedsPointer; }) {
            if (T::kFrameNeedsPointer) hooks |= PointerOnlyFrames;
        }
        return hooks;
    }
    unsigned hooks() const { return hooks_; }
    const void* typeKey() const { return typeKey_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool created_ = false;  // OnCreate has run
    bool started_ = false;
    unsigned hooks_ = AllHooks;
    const void* typeKey_ = nullptr;
};

// Gives a component class the copy that template instantiation needs.
template <class T>
class CopyableComponent : public Component {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};
