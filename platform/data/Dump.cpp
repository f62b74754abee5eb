// dumpWorld: the live objects of a world as one JSON document.
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/data/Project.h"
#include "platform/data/internal/ObjectKeys.h"
#include "platform/data/internal/ValueJson.h"

namespace tl {

using data::ObjectKey;
using nlohmann::json;

namespace {

json vector3(Vector3 v) {
  const float c[3] = {v.x, v.y, v.z};
  return data::vectorJson(c, 3);
}

json componentJson(const Component& c) {
  json fields = json::object();
  for (const FieldDesc& f : c.type().fields) fields[f.name] = data::valueToJson(f.get(&c), f.kind);
  return {{"component", c.type().name}, {"enabled", c.enabled()}, {"fields", std::move(fields)}};
}

// One key of a dumped object (ObjectKeys.h); null for a key the dump leaves out.
json dumpedKey(ObjectKey key, const GameObject& o) {
  const Transform& t = o.transform();
  switch (key) {
    case ObjectKey::Iid:
      return o.instanceId();
    case ObjectKey::Id:
      return o.dataId().empty() ? json() : json(o.dataId());
    case ObjectKey::Name:
      return o.name();
    case ObjectKey::Path:
      return o.path();
    case ObjectKey::Kept:
      return o.kept();
    case ObjectKey::Active:
      return o.activeSelf();
    case ObjectKey::Layer:
      return o.layer();
    case ObjectKey::Position:
      return vector3(t.position());
    case ObjectKey::Rotation:
      return vector3(t.eulerAngles());
    case ObjectKey::Scale:
      return vector3(t.localScale());
    case ObjectKey::Components: {
      json components = json::array();
      for (const auto& c : o.components())
        if (c.get() != &t) components.push_back(componentJson(*c));
      return components;
    }
    case ObjectKey::Children:
    case ObjectKey::Template:
    case ObjectKey::Set:
      return json();  // the dump lists every object by itself, as it is
  }
  return json();
}

}  // namespace

json dumpWorld(World& world) {
  json objects = json::array();
  for (GameObject* o : world.objects()) {
    json j = json::object();
    for (const data::ObjectKeyInfo& k : data::kObjectKeys) {
      if (!k.dumped) continue;
      json v = dumpedKey(k.key, *o);
      if (!v.is_null()) j[std::string(k.name)] = std::move(v);
    }
    objects.push_back(std::move(j));
  }
  // Game time is a sum of frame times; microseconds keep 60 s from reading 59.99999999.
  const double t = std::round(world.time() * 1e6) / 1e6;
  return {{"t", t},
          {"frame", world.frameCount()},
          {"scene", world.activeSceneIndex()},
          {"objects", std::move(objects)}};
}

}  // namespace tl
