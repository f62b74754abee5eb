#pragma once
// Event<Owner, Args...>: a multicast list of callbacks. Anyone may subscribe and
// unsubscribe; only Owner raises. The subscriber list is immutable and replaced with a
// compare-and-swap, and a raise walks the one snapshot it read, so subscribing or
// unsubscribing from inside a callback is safe and takes effect from the next raise.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tl {

using SubscriptionId = std::uint64_t;

template <class Owner, class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  Event() : list_(std::make_shared<const List>()) {}
  // Copying a component copies its configuration, never who listens to it.
  Event(const Event&) : Event() {}
  Event& operator=(const Event&) { return *this; }

  SubscriptionId subscribe(Callback callback) {
    const SubscriptionId id = nextId().fetch_add(1) + 1;
    update([&](List& list) { list.push_back({id, std::move(callback)}); });
    return id;
  }

  void unsubscribe(SubscriptionId id) {
    update([&](List& list) { std::erase_if(list, [&](const Entry& e) { return e.id == id; }); });
  }

  bool empty() const { return list_.load()->empty(); }
  std::size_t size() const { return list_.load()->size(); }

 private:
  friend Owner;
  struct Entry {
    SubscriptionId id;
    Callback callback;
  };
  using List = std::vector<Entry>;

  void raise(Args... args) const {
    const std::shared_ptr<const List> snapshot = list_.load();
    for (const Entry& e : *snapshot) e.callback(args...);
  }
  void clear() {
    update([](List& list) { list.clear(); });
  }

  template <class Change>
  void update(Change&& change) {
    std::shared_ptr<const List> expected = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(*expected);
      change(*next);
      std::shared_ptr<const List> desired = std::move(next);
      if (list_.compare_exchange_weak(expected, desired)) return;
    }
  }

  static std::atomic<SubscriptionId>& nextId() {
    static std::atomic<SubscriptionId> id{0};
    return id;
  }

  std::atomic<std::shared_ptr<const List>> list_;
};

}  // namespace tl
