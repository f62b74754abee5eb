// dumpWorld: the live objects of a world as one JSON document.
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/data/Project.h"
#include "platform/data/internal/ValueJson.h"

namespace tl {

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

}  // namespace

json dumpWorld(World& world) {
  json objects = json::array();
  for (GameObject* o : world.objects()) {
    json j = json::object();
    j["iid"] = o->instanceId();
    if (!o->dataId().empty()) j["id"] = o->dataId();
    j["name"] = o->name();
    j["path"] = o->path();
    j["kept"] = o->kept();
    j["active"] = o->activeSelf();
    j["layer"] = o->layer();
    const Transform& t = o->transform();
    j["position"] = vector3(t.position());
    j["rotation"] = vector3(t.eulerAngles());
    j["scale"] = vector3(t.localScale());
    json components = json::array();
    for (const auto& c : o->components())
      if (c.get() != &t) components.push_back(componentJson(*c));
    j["components"] = std::move(components);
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
