/*
 * Puts new objects into the scene through Bring, which takes ownership, sets the scene link and
 * then calls onBrought_. Destroy only marks an object, so the name and tag lookups have to skip
 * marked ones. Bring, Attached and Destroy clear cache_, because each can change which component a
 * type lookup finds first.
 */
#include "platform/Scene.hpp"

GameObject& Scene::CreateObject(const std::string& name) {
    Bring(std::make_unique<GameObject>(name));
    return *objects_.back();
}

GameObject& Scene::CreateTemplate(const std::string& name) {
    templates_.push_back(std::make_unique<GameObject>(name));
    return *templates_.back();
}

GameObject& Scene::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation) {
    auto copy = original.Copy();
    // The place is set before Bring, so the onBrought_ hook already sees the copy where it
    // belongs.
    copy->transform.position = position;
    copy->transform.rotation = rotation;
    Bring(std::move(copy));
    return *objects_.back();
}

void Scene::Bring(std::unique_ptr<GameObject> object) {
    cache_.clear();
    object->scene_ = this;
    objects_.push_back(std::move(object));
    if (onBrought_) onBrought_(*objects_.back());
}

// A component added to an object already in the scene: the lookups must see it at once.
void Scene::Attached(GameObject& object, Component& component) {
    cache_.clear();
    if (onAttached_) onAttached_(object, component);
}

void Scene::Destroy(GameObject& object) {
    object.destroyed_ = true;
    destructionPending_ = true;
    cache_.clear();
}

void Scene::DontDestroyOnLoad(GameObject& object) { object.kept_ = true; }

// The earliest match in list order wins; null when none is left.
GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->markedForDestruction() && o->tag == tag) return o.get();
    return nullptr;
}

GameObject* Scene::FindByName(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->markedForDestruction() && o->name == name) return o.get();
    return nullptr;
}
