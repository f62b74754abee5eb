/*
 * Keeps each node's combined active flag in step with its ancestors and has the World activate or
 * deactivate components when it flips. A change starts at one node and is passed down the tree,
 * while path and kept walk up the parents on demand.
 */
#include "platform/core/GameObject.h"

#include "platform/core/World.h"

namespace tl {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
  // Clamped to 0..31: 40 becomes 31, -2 becomes 0.
  layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

bool GameObject::kept() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (t->gameObject().keptRoot_) return true;
  return false;
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const Transform* t = transform_->parent(); t; t = t->parent())
    p = t->gameObject().name() + "/" + p;
  return p;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
  const Transform* parent = transform_->parent();
  const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  // Switching on a child under an inactive parent still gives false, so the walk stops here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (!template_ && world_->batchDepth_ == 0) {
    for (auto& c : components_) {
      if (now)
        world_->activateComponent(*c);
      else
        world_->deactivateComponent(*c);
    }
  }
  for (Transform* child : transform_->children()) child->gameObject().refreshActiveInHierarchy();
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  // Owner and list entry are set first, because Awake may run inside this call.
  if (!template_) world_->onComponentAdded(c);
  return c;
}

}  // namespace tl
