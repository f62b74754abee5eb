// `troopline validate`'s warnings: what loads fine but will make a level do nothing. Each
// scene is built the way the loader's trial build does it (as template objects, so nothing
// wakes up), next to the project's templates, and every component is checked against what
// its type description expects.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/InputScript.h"
#include "platform/data/Project.h"
#include "platform/data/internal/Builder.h"
#include "platform/data/internal/KindText.h"
#include "platform/data/internal/Locate.h"
#include "platform/data/internal/ProjectData.h"
#include "platform/ui/Slider.h"

namespace tl {

namespace {

using data::quote;

// Appends the target of each reference found in a value, going down through lists, records and
// event arguments. Null handles are skipped, repeats are kept, and `out` is not cleared first.
// Values of other kinds add nothing.
void collectHandles(const Value& v, std::vector<Handle>& out) {
  if (auto* r = v.as<RefValue>()) {
    if (r->handle) out.push_back(r->handle);
  } else if (auto* list = v.as<Value::List>()) {
    for (const Value& e : *list) collectHandles(e, out);
  } else if (auto* record = v.as<Value::Record>()) {
    for (auto& [name, e] : *record) collectHandles(e, out);
  } else if (auto* events = v.as<Value::EventList>()) {
    for (const EventEntryValue& e : *events) {
      if (e.target) out.push_back(e.target);
      if (e.args)
        for (const Value& a : *e.args) collectHandles(a, out);
    }
  }
}

// Decides what "no value" means for each kind. Integer 0 counts as empty, but a double 0.0 or a
// false flag does not. A list is judged by its length alone, so a list holding one null reference
// is not empty.
bool isEmpty(const Value& v) {
  if (v.isNone()) return true;
  if (auto* i = v.as<std::int64_t>()) return *i == 0;
  if (auto* r = v.as<RefValue>()) return !r->handle;
  if (auto* list = v.as<Value::List>()) return list->empty();
  if (auto* events = v.as<Value::EventList>()) return events->empty();
  if (auto* s = v.as<std::string>()) return s->empty();
  return false;
}

// Kinds that are not numbers pass, so a "positive" expectation can only fail on an integer or a
// double. Zero fails.
bool isPositive(const Value& v) {
  if (auto* i = v.as<std::int64_t>()) return *i > 0;
  if (auto* d = v.as<double>()) return *d > 0;
  return true;
}

// The view of one built scene that type checks query and report through. It indexes the origins
// once, in the constructor, and keeps references and pointers into them, so the origins vector
// must outlive it and must not grow while it is in use.
class Scope final : public LintScope {
 public:
  Scope(const std::vector<data::Origin>& origins, std::vector<Diagnostic>& out)
      : origins_(origins), out_(out) {
    for (const data::Origin& o : origins) {
      byType_[o.component->type().name].push_back(o.component);
      origin_[o.component] = &o;
      for (const FieldDesc& f : o.component->type().fields) {
        // Only fields that are level data count as references; other fields are left out of the
        // index.
        if (!f.levelData) continue;
        std::vector<Handle> handles;
        collectHandles(f.get(o.component), handles);
        for (Handle h : handles) referencedBy_[h].insert(o.component);
      }
    }
  }

  // Matches the exact type name, in the order the origins were recorded. A type with no component
  // gives an empty list.
  std::vector<const Component*> all(std::string_view type) const override {
    auto it = byType_.find(std::string(type));
    return it == byType_.end() ? std::vector<const Component*>{} : it->second;
  }

  // Others may point at a component through its own handle, its object or that object's transform,
  // so all three are looked up. A component that refers only to itself does not count, while a
  // sibling on the same object does.
  bool referenced(const Component& c) const override {
    for (Handle h : {c.handle(), c.gameObject().handle(), c.gameObject().transform().handle()}) {
      auto it = referencedBy_.find(h);
      if (it == referencedBy_.end()) continue;
      for (const Component* by : it->second)
        if (by != &c) return true;
    }
    return false;
  }

  // A component without a recorded origin is reported as not being in a template.
  bool inTemplate(const Component& c) const override {
    auto it = origin_.find(&c);
    return it != origin_.end() && it->second->inTemplate;
  }

  // A type's own check reports under the code it was declared with.
  void warn(const Component& c, std::string what, std::string hint) override {
    warn(c, std::move(what), std::move(hint), checkCode_);
  }
  void warn(const Component& c, std::string what, std::string hint, const std::string& code) {
    auto it = origin_.find(&c);
    Diagnostic d;
    d.code = code;
    d.severity = Diagnostic::Severity::Warning;
    // Without an origin the warning is still made, but with no file or place.
    if (it != origin_.end()) d.file = it->second->file, d.place = it->second->place;
    d.message = std::move(what);
    d.hint = std::move(hint);
    // A template's warning would repeat for every scene and every instance of it.
    for (const Diagnostic& known : out_)
      if (known.file == d.file && known.place == d.place && known.message == d.message) return;
    out_.push_back(std::move(d));
  }

  const std::vector<data::Origin>& origins() const { return origins_; }
  void run(const LintCheck& check, const Component& c) {
    // The code must be set before the check runs, because the three-argument warn() that checks
    // call reads it from here.
    checkCode_ = check.code;
    check.run(c, *this);
  }

 private:
  const std::vector<data::Origin>& origins_;
  std::vector<Diagnostic>& out_;
  std::map<std::string, std::vector<const Component*>> byType_;
  std::map<const Component*, const data::Origin*> origin_;
  // Keyed by the handle pointed at. The set holds the components doing the pointing, once each
  // even if several of their fields name the same target.
  std::map<Handle, std::set<const Component*>> referencedBy_;
  std::string checkCode_;
};

// Reports at most one problem a field, and emptiness wins: an integer 0 in a field that expects
// both a value and a positive number gives "empty-field" only.
void checkFields(const Component& c, Scope& scope) {
  for (const FieldDesc& f : c.type().fields) {
    if (!f.expects.any()) continue;
    const Value v = f.get(&c);
    if (f.expects.nonEmpty && isEmpty(v))
      scope.warn(c, quote(f.name) + " is empty: " + f.expects.why,
                 "give " + quote(f.name) + " a value", "empty-field");
    else if (f.expects.positive && !isPositive(v))
      scope.warn(c, quote(f.name) + " is not positive: " + f.expects.why,
                 "make " + quote(f.name) + " greater than 0", "not-positive");
  }
}

// A field that does not exist or is not a flag counts as set, so the need that depends on it is
// still checked. Only a flag that reads false turns the need off.
bool flagSet(const Component& c, const std::string& field) {
  const FieldDesc* f = c.type().field(field);
  if (!f) return true;
  const Value v = f->get(&c);
  const bool* b = v.as<bool>();
  return !b || *b;
}

}  // namespace

// Works in two passes: the first builds every scene and gathers the types they hold, the second
// checks the components. They can't be merged, since a need in the first scene may be met by the
// last one.
std::vector<Diagnostic> Project::lint() const {
  std::vector<Diagnostic> warnings;
  // Types some scene holds: a component looked up at run time may live in any scene, since
  // objects kept across loads carry it on.
  std::set<std::string> inScenes;
  // The origins point at components built in the world, so the two are kept together until the
  // second pass is done.
  struct Built {
    std::unique_ptr<World> world;
    std::vector<data::Origin> origins;
  };
  std::vector<Built> built;
  for (const data::LevelScene& s : data_->scenes) {
    Built b{std::make_unique<World>(), {}};
    data::Assets assets;
    // Build problems are collected only to be dropped; this function returns warnings alone.
    std::vector<Diagnostic> ignored;
    data::installAssets(*b.world, *data_, assets, &ignored, &b.origins);
    // Origins up to this count came from the project's templates. With 5 of them and 3 from the
    // scene, the loop below visits 5 to 7, so a type found only in a template does not count as
    // being in a scene.
    const std::size_t fromTemplates = b.origins.size();
    data::Builder builder(*b.world, *data_, assets, true, &ignored);
    builder.recordOrigins(&b.origins);
    builder.buildScene(s);
    builder.finish();
    for (std::size_t i = fromTemplates; i < b.origins.size(); ++i)
      inScenes.insert(b.origins[i].component->type().name);
    built.push_back(std::move(b));
  }

  for (Built& b : built) {
    // All scopes write to the same list, which lets warn() drop a template's warning already given
    // for an earlier scene.
    Scope scope(b.origins, warnings);
    for (const data::Origin& o : b.origins) {
      const Component& c = *o.component;
      const TypeDesc& type = c.type();
      checkFields(c, scope);
      for (const LintNeed& need : type.needs) {
        // One component of the type in any scene satisfies the need everywhere. An empty
        // `whenField` makes the need unconditional.
        if (inScenes.count(need.type) || (!need.whenField.empty() && !flagSet(c, need.whenField)))
          continue;
        const std::string when =
            need.whenField.empty() ? std::string() : "with " + quote(need.whenField) + " set, ";
        scope.warn(c, when + "needs a " + need.type + " and no scene has one: " + need.why,
                   "add an object with a " + need.type + " to the scene", "missing-component");
      }
      for (const LintCheck& check : type.lints) scope.run(check, c);
    }
  }
  // Lines and columns are filled in last, with file names taken relative to the project folder.
  data::locate(warnings, data_->folder);
  return warnings;
}

}  // namespace tl

namespace tl {

// Builds every scene as lint() does, indexes the objects by id, then checks that each action's
// target exists and carries the component the action works on.
std::vector<Diagnostic> Project::checkInput(const InputScript& script, const std::string& file,
                                            const std::filesystem::path& path) const {
  // Every scene's objects by id: an action may run while any of them is loaded.
  std::vector<std::unique_ptr<World>> worlds;
  // A multimap, because the same id may occur in several scenes.
  std::multimap<std::string, GameObject*> byId;
  for (const data::LevelScene& s : data_->scenes) {
    auto& world = worlds.emplace_back(std::make_unique<World>());
    data::Assets assets;
    std::vector<Diagnostic> ignored;
    data::installAssets(*world, *data_, assets, &ignored);
    // Templates present before the scene is built are not targets; only those added after this
    // count are indexed.
    const std::size_t before = world->templates().size();
    data::Builder builder(*world, *data_, assets, true, &ignored);
    builder.buildScene(s);
    builder.finish();
    const auto all = world->templates();
    for (std::size_t i = before; i < all.size(); ++i)
      if (!all[i]->dataId().empty()) byId.emplace(all[i]->dataId(), all[i]);
  }
  // The multimap runs in key order, so equal ids are neighbours and comparing with the last one is
  // enough: door, door, key gives door, key.
  std::vector<std::string> ids;
  for (auto& [id, o] : byId)
    if (ids.empty() || ids.back() != id) ids.push_back(id);

  std::vector<Diagnostic> problems;
  auto problem = [&](const InputAction& a, const char* key, std::string message,
                     std::string hint = {}) {
    Diagnostic d{file, "actions[" + std::to_string(a.index) + "]", std::move(message)};
    d.hint = std::move(hint);
    // The third action's "slider" key gives "/actions/2/slider", which later leads to its line in
    // the script.
    d.pointer = "/actions/" + std::to_string(a.index) + "/" + key;
    problems.push_back(std::move(d));
  };
  // Returns the first component of the type on any object with this id. On failure it reports the
  // problem itself and returns null, so callers that need only the check can ignore the result.
  auto withComponent = [&](const InputAction& a, const char* key, const std::string& id,
                           const char* type) -> const Component* {
    auto [from, to] = byId.equal_range(id);
    if (from == to) {
      problem(a, key, "no object with id " + data::quote(id) + " in any scene",
              data::didYouMean(id, ids));
      return nullptr;
    }
    for (auto it = from; it != to; ++it)
      for (auto& c : it->second->components())
        if (c->type().name == type) return c.get();
    problem(a, key, "object " + data::quote(id) + " has no " + type);
    return nullptr;
  };
  for (const InputAction& a : script.actions) {
    switch (a.kind) {
      case InputAction::Kind::Slider:
        if (auto* c = withComponent(a, "slider", a.target, "Slider")) {
          // The cast relies on withComponent() having matched the type name "Slider". Both ends of
          // the range are allowed.
          const auto& s = static_cast<const Slider&>(*c);
          if (a.to < s.minValue() || a.to > s.maxValue())
            problem(a, "to",
                    fmt::format("\"to\" {} is outside the slider's range {} to {}", a.to,
                                s.minValue(), s.maxValue()));
        }
        break;
      case InputAction::Kind::Release:
        withComponent(a, "release", a.target, "Slider");
        break;
      case InputAction::Kind::Click:
        withComponent(a, "click", a.target, "Button");
        break;
      case InputAction::Kind::Call:
        if (a.call) {
          const nlohmann::json& target = a.call->at("target");
          const std::string type = target.value("component", std::string());
          // A call that names no component has nothing to look up here, so it is passed over.
          if (type.empty()) break;
          withComponent(a, "call", target.value("ref", std::string()), type.c_str());
        }
        break;
      case InputAction::Kind::Key:
        break;
    }
  }
  // If the script can't be read the text stays empty, and the problems are returned without a
  // line.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  for (Diagnostic& d : problems) data::locateIn(d, text.str());
  return problems;
}

}  // namespace tl
