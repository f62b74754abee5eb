#pragma once
// The game announces its level outcomes ("win", "lose") here, so the engine's run
// tooling (trace, summary, --until) can follow them without knowing any game type.
#include <functional>
#include <string>

#include "platform/core/Event.h"

namespace tl {

class Outcomes {
 public:
  static void announce(const std::string& outcome) { raised().raise(outcome); }
  static SubscriptionId subscribe(std::function<void(const std::string&)> listener) {
    return raised().subscribe(std::move(listener));
  }
  static void unsubscribe(SubscriptionId id) { raised().unsubscribe(id); }

 private:
  static Event<Outcomes, const std::string&>& raised() {
    static Event<Outcomes, const std::string&> e;
    return e;
  }
};

}  // namespace tl
