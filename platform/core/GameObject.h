#pragma once
// GameObject: a node of the scene graph with a name, a layer, an active flag and its
// components; its first component is always its Transform.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tl {

class Transform;
class World;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }

  // The id by which level data names the object ("gate1/left"); empty for objects made
  // at run time.
  const std::string& dataId() const { return dataId_; }
  void setDataId(std::string id) { dataId_ = std::move(id); }

  // A template object: a blueprint that is never stepped, found or dumped.
  bool isTemplate() const { return template_; }
  // Kept across scene loads (the object or one of its parents was marked).
  bool kept() const;
  // Names from the root down, joined by '/'.
  std::string path() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its parents.
  template <class T>
  T* getComponentInParent() const;
  // This object first, then its children depth-first in order.
  template <class T>
  T* getComponentInChildren() const;
  template <class T>
  std::vector<T*> getComponentsInChildren() const;

  // Adds a component; on an active object its Awake and OnEnable run at once.
  Component& addComponent(std::unique_ptr<Component> component);
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }

 private:
  friend class World;
  friend class Transform;
  GameObject(World& world, std::string name);
  void refreshActiveInHierarchy();
  void collectChildrenComponents(const TypeDesc* type, std::vector<Component*>& out) const;

  World* world_;
  std::string name_;
  std::string dataId_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool template_ = false;
  bool keptRoot_ = false;
  std::uint64_t creationOrder_ = 0;
  std::size_t storageIndex_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tl

#include "platform/core/Transform.h"

namespace tl {

template <class T>
T* GameObject::getComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (auto* c = t->gameObject().getComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren() const {
  if (auto* c = getComponent<T>()) return c;
  for (Transform* child : transform_->children())
    if (auto* c = child->gameObject().getComponentInChildren<T>()) return c;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren() const {
  std::vector<T*> out = getComponents<T>();
  for (Transform* child : transform_->children()) {
    auto more = child->gameObject().getComponentsInChildren<T>();
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

template <class T>
T* Component::getComponent() const {
  return gameObject_->getComponent<T>();
}

}  // namespace tl
