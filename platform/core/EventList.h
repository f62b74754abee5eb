#pragma once
// EventList<Args...>: an event whose listeners are bound in level data (a target
// component and one of its public operations, with fixed arguments or the event's own),
// and which code may extend at run time with AddListener.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Log.h"

namespace tl {

struct EventBinding {
  Ref<Component> target;
  std::string method;
  std::optional<std::vector<Value>> args;  // absent: called with the event's own arguments
};

// Runs one binding: picks the target's operation of that name taking those arguments.
// Returns false when the target is gone or has no such operation.
bool invokeBinding(const EventBinding& binding, std::span<const Value> eventArgs);

template <class... Args>
class EventList {
 public:
  EventList() = default;
  // A copy keeps the level-data bindings; listeners added in code belong to the original.
  EventList(const EventList& other) : bindings(other.bindings) {}
  EventList& operator=(const EventList& other) {
    bindings = other.bindings;
    return *this;
  }

  std::vector<EventBinding> bindings;

  void AddListener(std::function<void(Args...)> listener) {
    listeners_.push_back(std::move(listener));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    const std::vector<Value> values{ValueTraits<std::decay_t<Args>>::get(args)...};
    // Copies: a listener may change the lists while they run.
    const auto bound = bindings;
    for (const EventBinding& b : bound) invokeBinding(b, values);
    const auto listeners = listeners_;
    for (auto& l : listeners) l(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

template <class... Args>
struct ValueTraits<EventList<Args...>> {
  static const KindDesc* kind() {
    static const KindDesc desc = [] {
      KindDesc d{Kind::EventList};
      d.eventArgs = {ValueTraits<std::decay_t<Args>>::kind()...};
      return d;
    }();
    return &desc;
  }
  static Value get(const EventList<Args...>& v) {
    Value::EventList out;
    for (auto& b : v.bindings) out.push_back({b.target.handle(), b.method, b.args});
    return out;
  }
  static std::string set(EventList<Args...>& v, const Value& in) {
    auto* list = in.as<Value::EventList>();
    if (!list) return "expected an event list";
    v.bindings.clear();
    for (auto& e : *list)
      v.bindings.push_back({Ref<Component>::fromHandle(e.target), e.method, e.args});
    return "";
  }
  static void visitHandles(EventList<Args...>& v, const HandleVisitor& visit) {
    for (auto& b : v.bindings) {
      Handle h = b.target.handle();
      visit(h);
      b.target = Ref<Component>::fromHandle(h);
      if (b.args)
        for (Value& a : *b.args)
          if (auto* r = std::get_if<RefValue>(&a.data)) visit(r->handle);
    }
  }
};

}  // namespace tl
