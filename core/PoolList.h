#pragma once
// PoolList<T>: objects free for reuse, put in at once or after a delay, read out at
// random. Reading leaves an object in the pool; taking it out is a separate Remove.
// Delays run as timed routines of a component the caller names, so a delayed return is
// dropped when that component's object is destroyed or deactivated first.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/Tools.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"

template <class T>
class PoolList {
 public:
  PoolList() = default;
  // A copy starts with the same objects; returns still pending belong to the original.
  PoolList(const PoolList& other) : list_(std::make_shared<std::vector<T>>(*other.list_)) {}
  PoolList& operator=(const PoolList& other) {
    if (this != &other) *list_ = *other.list_;
    return *this;
  }

  const std::vector<T>& list() const { return *list_; }

  void Pool(T object) { list_->push_back(std::move(object)); }

  // Puts `object` in after `time` seconds, then calls `callback` (if any). If the pool
  // itself is gone by then, only the callback runs.
  void PoolWithTimer(T object, float time, tl::Component& owner,
                     std::function<void()> callback = nullptr) {
    std::weak_ptr<std::vector<T>> target = list_;
    Tools::Timer(owner, time, [target, object = std::move(object), callback = std::move(callback)] {
      if (auto pooled = target.lock()) pooled->push_back(object);
      if (callback) callback();
    });
  }

  bool hasPooledObjects() const { return !list_->empty(); }

  // Any pooled object, each equally likely; a default T when the pool is empty (callers
  // check hasPooledObjects first).
  T randomPooledObject() const {
    if (list_->empty()) return T{};
    return (
        *list_)[static_cast<std::size_t>(tl::Random::range(0, static_cast<int>(list_->size())))];
  }

  // Takes out the first occurrence of `object`, if there is one.
  void Remove(const T& object) {
    auto it = std::find(list_->begin(), list_->end(), object);
    if (it != list_->end()) list_->erase(it);
  }

 private:
  // Shared with pending delayed returns, which hold it weakly.
  std::shared_ptr<std::vector<T>> list_ = std::make_shared<std::vector<T>>();
};
