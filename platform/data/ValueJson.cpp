/*
 * Turns runtime values into the JSON that level data uses. valueToJson() chooses the form by the
 * type a value holds, and takes the kind along for what the value can't tell, such as enum names;
 * lists and records recurse with the kind of their element or field. defaultFields() sends the
 * fields of a fresh component through it.
 */
#include "platform/data/internal/ValueJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/internal/KindText.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Material.h"

namespace tl::data {

using nlohmann::json;

// Gives floats their short form. 0.1f widened to double would print as 0.10000000149011612; its
// shortest float text is "0.1", and the double read from that prints as 0.1. A double that no
// float equals is kept as it is.
json numberJson(double d) {
  // JSON has no NaN or infinity, so these become null.
  if (!std::isfinite(d)) return nullptr;
  if (d == 0) return 0.0;  // no negative zero
  const float f = static_cast<float>(d);
  if (static_cast<double>(f) == d) {
    // to_chars() adds no terminator, but strtod() needs one; the shortest text of a float leaves
    // ample room for it.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec == std::errc()) {
      *end = '\0';
      return std::strtod(buf, nullptr);
    }
  }
  return d;
}

json vectorJson(const float* v, int n) {
  json a = json::array();
  for (int i = 0; i < n; ++i) a.push_back(numberJson(v[i]));
  return a;
}

namespace {

// Null if the handle resolves to nothing. A component is written as its game object.
json refJson(Handle h) {
  Object* o = Object::resolve(h);
  if (!o) return nullptr;
  if (auto* m = dynamic_cast<Material*>(o)) return {{"material", m->name()}};
  GameObject* g = dynamic_cast<GameObject*>(o);
  if (!g)
    if (auto* c = dynamic_cast<Component*>(o)) g = &c->gameObject();
  // Only the root of a template goes by name, its data id if it has one; objects below it get an
  // instance id.
  if (g && g->isTemplate() && !g->transform().parent())
    return {{"template", g->dataId().empty() ? g->name() : g->dataId()}};
  return {{"iid", g ? g->instanceId() : o->instanceId()}};
}

// The parameters' level-data form: {"animation": 0, "hit": false, "die": "trigger"}; a
// trigger that is set reads true.
json animatorParametersJson(const Value& v) {
  std::vector<AnimatorParameter> params;
  ValueTraits<std::vector<AnimatorParameter>>::set(params, v);
  json out = json::object();
  for (const AnimatorParameter& p : params) {
    switch (p.type) {
      case AnimatorParameterType::Int:
        out[p.name] = p.intValue;
        break;
      case AnimatorParameterType::Float:
        out[p.name] = numberJson(p.floatValue);
        break;
      case AnimatorParameterType::Bool:
        out[p.name] = p.boolValue;
        break;
      case AnimatorParameterType::Trigger:
        out[p.name] = p.boolValue ? json(true) : json("trigger");
        break;
    }
  }
  return out;
}

}  // namespace

// `kind` may be null; the value then shows its form by its own type alone. Animator parameters are
// caught first, as they would otherwise take the list branch.
json valueToJson(const Value& v, const KindDesc* kind) {
  if (isAnimatorParameters(kind)) return animatorParametersJson(v);
  return std::visit(
      [&](const auto& x) -> json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
          return x;
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          // A number that names no item stays a number.
          if (kind && kind->kind == Kind::Enum && kind->enumDesc)
            if (const auto* item = kind->enumDesc->find(x)) return item->name;
          return x;
        } else if constexpr (std::is_same_v<T, double>) {
          return numberJson(x);
        } else if constexpr (std::is_same_v<T, Vector2>) {
          const float c[2] = {x.x, x.y};
          return vectorJson(c, 2);
        } else if constexpr (std::is_same_v<T, Vector3>) {
          const float c[3] = {x.x, x.y, x.z};
          return vectorJson(c, 3);
        } else if constexpr (std::is_same_v<T, Vector2Int>) {
          return json::array({x.x, x.y});
        } else if constexpr (std::is_same_v<T, Color>) {
          const float c[4] = {x.r, x.g, x.b, x.a};
          return vectorJson(c, 4);
        } else if constexpr (std::is_same_v<T, Quaternion>) {
          const Vector3 e = rot::eulerAngles(x);
          const float c[3] = {e.x, e.y, e.z};
          return vectorJson(c, 3);
        } else if constexpr (std::is_same_v<T, RefValue>) {
          return refJson(x.handle);
        } else if constexpr (std::is_same_v<T, Value::List>) {
          json a = json::array();
          // A kind that doesn't fit the value is dropped, and the elements are written without
          // one.
          const KindDesc* element = kind && kind->kind == Kind::List ? kind->element : nullptr;
          for (const Value& e : x) a.push_back(valueToJson(e, element));
          return a;
        } else if constexpr (std::is_same_v<T, Value::Record>) {
          json o = json::object();
          const RecordDesc* record = kind && kind->kind == Kind::Record ? kind->record : nullptr;
          for (const auto& [name, fv] : x) {
            const FieldDesc* f = record ? record->field(name) : nullptr;
            o[name] = valueToJson(fv, f ? f->kind : nullptr);
          }
          return o;
        } else if constexpr (std::is_same_v<T, Value::EventList>) {
          json a = json::array();
          for (const EventEntryValue& e : x) {
            json entry = json::object();
            json target = refJson(e.target);
            // Adds the component type that refJson() leaves out; a target that is gone stays null.
            if (auto* c = dynamic_cast<Component*>(Object::resolve(e.target));
                c && target.is_object())
              target["component"] = c->type().name;
            entry["target"] = std::move(target);
            entry["method"] = e.method;
            if (e.args) {
              json args = json::array();
              // Arguments carry no kind, so an enum among them appears as its number.
              for (const Value& arg : *e.args) args.push_back(valueToJson(arg, nullptr));
              entry["args"] = std::move(args);
            }
            a.push_back(std::move(entry));
          }
          return a;
        } else {
          return nullptr;
        }
      },
      v.data);
}

// Null, not an empty object, means that the type has no factory.
json defaultFields(const TypeDesc& type) {
  if (!type.create) return nullptr;
  // On a template object of a world of its own: a component that looks at its object or
  // its world finds them, and nothing wakes up.
  World scratch;
  GameObject& holder = scratch.createTemplate("defaults");
  Component& c = holder.addComponent(type.create());
  json out = json::object();
  // `scratch` ends with this call, so the values are converted while the component still exists.
  for (const FieldDesc& f : type.fields)
    if (f.levelData) out[f.name] = valueToJson(f.get(&c), f.kind);
  return out;
}

}  // namespace tl::data
