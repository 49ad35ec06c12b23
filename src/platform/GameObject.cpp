/*
 * Binds components to their object, switches it on and off, and copies it; AddComponent and Copy
 * both go through Attach, which sets the owner before the scene, if any, hears of the component.
 */
#include "platform/GameObject.hpp"
#include <stdexcept>
#include "platform/Scene.hpp"

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform; }

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(std::move(c));
    if (scene_) scene_->Attached(*this, *components_.back());
}

void GameObject::SetActive(bool active) {
    bool wasActive = active_;
    active_ = active;
    if (active != wasActive) ++activityEpoch_;
    // Repeating the current state calls nothing, and child objects' components are not told.
    if (active && !wasActive)
        for (auto& c : components_)
            if (c->created_) c->OnEnable();
}

std::unique_ptr<GameObject> GameObject::Copy() const {
    auto copy = std::make_unique<GameObject>(name);
    copy->tag = tag;
    copy->transform = transform;
    copy->active_ = active_;
    for (auto& c : components_) {
        auto clone = c->Clone();
        if (!clone) throw std::logic_error("component on template '" + name + "' cannot be copied");
        // A created_ flag carried over from the source would let SetActive call OnEnable on a
        // clone not yet created itself.
        clone->created_ = clone->started_ = false;
        copy->Attach(std::move(clone));
    }
    return copy;
}
