#pragma once
// Singleton<T>: the base of components of which a level expects exactly one live
// instance. Instance() finds it lazily among active objects, says in the error log when
// the scene holds none or several, and keeps a found instance's object across scene
// loads while DontDestroy is true at that moment.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

template <class T>
class Singleton : public tl::Component {
 public:
  static inline bool DontDestroy = true;

  // The one instance, or nullptr (after logging why) when there is none or several.
  static T* Instance() {
    if (T* live = _instance.get()) return live;
    const std::vector<T*> found = tl::FindObjectsOfType<T>();
    if (found.size() == 1) {
      _instance = found.front();
      if (DontDestroy) tl::DontDestroyOnLoad(found.front()->gameObject());
      return found.front();
    }
    tl::Debug::logError(T::staticType().name +
                        (found.empty() ? ": Instance doesn't exist in the scene."
                                       : ": There is more than 1 instance in the scene."));
    return nullptr;
  }

 private:
  static inline tl::Ref<T> _instance;
};
