// componentsJson / componentsText: the registry for `troopline components`.
#include <nlohmann/json.hpp>

#include "platform/core/TypeDesc.h"
#include "platform/data/Project.h"
#include "platform/data/internal/KindText.h"
#include "platform/data/internal/ValueJson.h"

namespace tl {

using nlohmann::json;

namespace {

// Overloads of an operation share one name, so the kinds in `args`, kept in call order, are what
// tells two such entries apart.
json operationJson(const OperationDesc& op) {
  json args = json::array();
  for (const KindDesc* a : op.args) args.push_back(data::kindName(*a));
  return {{"name", op.name}, {"args", args}};
}

// The field's own line, "forward speed while running, in m/s", or nothing.
std::string meaning(const FieldDesc& f) {
  // Both parts are optional: a unit alone reads "in m/s", and with neither the result is the empty
  // string, which componentsText tests for before it writes its "; ".
  if (f.unit.empty()) return f.description;
  return f.description.empty() ? "in " + f.unit : f.description + ", in " + f.unit;
}

json fieldJson(const FieldDesc& f) {
  // Description and unit are written even when empty; `limits` is present only for a field that
  // has some, so a reader has to test for that key.
  json jf = {{"name", f.name},
             {"kind", data::kindName(*f.kind)},
             {"levelData", f.levelData},
             {"description", f.description},
             {"unit", f.unit}};
  if (f.limits.any()) jf["limits"] = f.limits.text();
  return jf;
}

std::string operationText(const OperationDesc& op) {
  std::string s = op.name + "(";
  // The separator goes before every argument but the first: two kinds a and b give "name(a, b)",
  // none gives "name()".
  for (std::size_t i = 0; i < op.args.size(); ++i)
    s += (i ? ", " : "") + data::kindName(*op.args[i]);
  return s + ")";
}

}  // namespace

json componentsJson() {
  json components = json::array();
  for (const TypeDesc* t : TypeRegistry::instance().types()) {
    // The result may be something other than an object, and operator[] on a const json must not be
    // asked for an absent key, so the lookup below is guarded by both tests.
    const json defaults = data::defaultFields(*t);
    json fields = json::array();
    for (const FieldDesc& f : t->fields) {
      json jf = fieldJson(f);
      // A default of null is kept here, whereas componentsText leaves it out.
      if (defaults.is_object() && defaults.contains(f.name)) jf["default"] = defaults[f.name];
      fields.push_back(std::move(jf));
    }
    json operations = json::array();
    for (const OperationDesc& op : t->operations) operations.push_back(operationJson(op));
    json invokables = json::array();
    for (const InvokableDesc& i : t->invokables) invokables.push_back(i.name);
    components.push_back({{"name", t->name},
                          {"summary", t->summary},
                          {"engine", t->engine},
                          {"addable", t->addable},
                          {"fields", std::move(fields)},
                          {"operations", std::move(operations)},
                          {"invokables", std::move(invokables)}});
  }
  json records = json::array();
  for (const RecordDesc* r : TypeRegistry::instance().records()) {
    json fields = json::array();
    for (const FieldDesc& f : r->fields) fields.push_back(fieldJson(f));
    records.push_back({{"name", r->name}, {"fields", std::move(fields)}});
  }
  json enums = json::array();
  for (const EnumDesc* e : TypeRegistry::instance().enums()) {
    // Aliases stay apart from the items and carry no description, only a value and a name.
    json items = json::array(), aliases = json::array();
    for (auto& i : e->items)
      items.push_back({{"value", i.value}, {"name", i.name}, {"description", i.description}});
    for (auto& i : e->aliases) aliases.push_back({{"value", i.value}, {"name", i.name}});
    enums.push_back(
        {{"name", e->name}, {"items", std::move(items)}, {"aliases", std::move(aliases)}});
  }
  return {{"components", std::move(components)},
          {"records", std::move(records)},
          {"enums", std::move(enums)}};
}

std::string componentsText() {
  std::string out;
  // Each pass walks the whole registry and keeps one half, which puts the game's components first
  // and preserves the registry's order within each half.
  for (bool engine : {false, true}) {
    out += engine ? "Engine components\n" : "Game components\n";
    for (const TypeDesc* t : TypeRegistry::instance().types()) {
      if (t->engine != engine) continue;
      out += "\n  " + t->name;
      if (!t->summary.empty()) out += ": " + t->summary;
      out += "\n";
      const json defaults = data::defaultFields(*t);
      for (const FieldDesc& f : t->fields) {
        out += "    " + f.name + ": " + data::fieldKindText(f);
        // A field that is not level data gets the run-time mark in place of a default. Otherwise
        // the default is dumped with indent -1, so on one line, and with the replace handler,
        // since dump would throw on text that is not valid UTF-8.
        if (!f.levelData)
          out += " (run-time)";
        else if (defaults.is_object() && defaults.contains(f.name) && !defaults[f.name].is_null())
          out += " = " + defaults[f.name].dump(-1, ' ', false, json::error_handler_t::replace);
        if (const std::string m = meaning(f); !m.empty()) out += "; " + m;
        out += "\n";
      }
      if (!t->operations.empty()) {
        out += "    operations:";
        for (std::size_t i = 0; i < t->operations.size(); ++i)
          out += (i ? ", " : " ") + operationText(t->operations[i]);
        out += "\n";
      }
    }
    out += "\n";
  }
  out += "Records\n";
  for (const RecordDesc* r : TypeRegistry::instance().records()) {
    out += "  " + r->name + "\n";
    for (const FieldDesc& f : r->fields) {
      out += "    " + f.name + ": " + data::fieldKindText(f);
      if (const std::string m = meaning(f); !m.empty()) out += "; " + m;
      out += "\n";
    }
  }
  out += "\nEnumerations (a number or a name)\n";
  for (const EnumDesc* e : TypeRegistry::instance().enums()) {
    out += "  " + e->name;
    // Only the names of the aliases are listed, as in " (also A, B)"; their numbers are in the
    // JSON form.
    if (!e->aliases.empty()) {
      out += " (also";
      for (std::size_t i = 0; i < e->aliases.size(); ++i)
        out += (i ? ", " : " ") + e->aliases[i].name;
      out += ")";
    }
    out += "\n";
    for (const EnumDesc::Item& i : e->items) {
      out += "    " + std::to_string(i.value) + " " + i.name;
      if (!i.description.empty()) out += ": " + i.description;
      out += "\n";
    }
  }
  return out;
}

}  // namespace tl
