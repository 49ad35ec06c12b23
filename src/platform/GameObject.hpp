#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#include "platform/Component.hpp"
#include "platform/Transform.hpp"

class Scene;

class GameObject {
public:
    explicit GameObject(std::string name = "GameObject") : name(std::move(name)), transform(this) {}
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    Transform transform;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->hooks_ = Component::HooksOf<T>();
        c->typeKey_ = &ComponentTypeKey<T>::key;
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        // A final class can only be found by its own key; only a lookup by a base class casts.
        for (auto& c : components_)
            if (c->typeKey_ == &ComponentTypeKey<T>::key) return static_cast<T*>(c.get());
        if constexpr (!std::is_final_v<T>)
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Parenting only ties the active state: a child shows only while its parent does.
    void SetParent(GameObject* parent) {
        if (parent != parent_) ++activityEpoch_;
        parent_ = parent;
    }
    GameObject* parent() const { return parent_; }

    void SetActive(bool active);
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return active_ && (!parent_ || parent_->activeInHierarchy()); }

    // Goes up whenever some object is shown, hidden or given another parent, so that lists of
    // what is active can be kept until it moves.
    static std::uint64_t activityEpoch() { return activityEpoch_; }

    bool markedForDestruction() const { return destroyed_; }
    bool keptAcrossLoads() const { return kept_; }

    // A copy with its own components; the parent link is not copied.
    std::unique_ptr<GameObject> Copy() const;

private:
    friend class Scene;
    friend class Engine;
    void Attach(std::unique_ptr<Component> c);

    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;  // none for a template or a free-standing object
    GameObject* parent_ = nullptr;
    bool active_ = true;
    bool destroyed_ = false;
    bool kept_ = false;
    bool live_ = false;
    static inline std::uint64_t activityEpoch_ = 0;  // brought into the scene: components added from now on are brought live at once
};
