#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>
#include "platform/GameObject.hpp"

// Every live scene object, in creation order (objects kept across loads stay at the front),
// plus the templates that the scene's code copies from.
class Scene {
public:
    GameObject& CreateObject(const std::string& name);
    // A template lives outside the scene: it is never looked up, started or drawn.
    GameObject& CreateTemplate(const std::string& name);
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation);
    // Marks the object; it goes at the end of the frame.
    void Destroy(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);

    // Lookups skip objects marked for destruction.
    // Answers are remembered until an object comes or is marked for destruction.
    template <class T>
    T* FindByType() const {
        auto key = std::type_index(typeid(T));
        if (auto it = cache_.find(key); it != cache_.end()) return static_cast<T*>(it->second);
        T* found = nullptr;
        for (auto& o : objects_) {
            if (o->markedForDestruction()) continue;
            if ((found = o->GetComponent<T>())) break;
        }
        cache_[key] = found;
        return found;
    }
    template <class T>
    std::vector<T*> FindAllByType() const {
        std::vector<T*> found;
        for (auto& o : objects_) {
            if (o->markedForDestruction()) continue;
            for (auto& c : o->components()) {
                if constexpr (std::is_final_v<T>) {
                    if (c->typeKey() == &ComponentTypeKey<T>::key) found.push_back(static_cast<T*>(c.get()));
                } else if (auto* t = dynamic_cast<T*>(c.get())) {
                    found.push_back(t);
                }
            }
        }
        return found;
    }
    GameObject* FindWithTag(const std::string& tag) const;
    GameObject* FindByName(const std::string& name) const;

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    const std::string& name() const { return name_; }

private:
    friend class Engine;
    friend class GameObject;
    void Bring(std::unique_ptr<GameObject> object);
    void Attached(GameObject& object, Component& component);
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::function<void(GameObject&)> onBrought_;
    std::function<void(GameObject&, Component&)> onAttached_;
    mutable std::unordered_map<std::type_index, void*> cache_;
    bool destructionPending_ = false;
    std::string name_;
};

using SceneBuilder = std::function<void(Scene&)>;
