#pragma once
// The one live instance of a game singleton, looked up without the singletons' own
// Instance(), which would log an error line for a project that has no such object (and
// may keep the object it finds). After a reload the kept instance is the live one and the
// new scene's copy lies unused beside it.
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

template <class T>
T* soleInstance() {
  auto found = tl::FindObjectsOfType<T>();
  if (found.size() == 1) return found.front();
  T* kept = nullptr;
  for (T* t : found)
    if (t->gameObject().kept()) {
      if (kept) return nullptr;
      kept = t;
    }
  return kept;
}
