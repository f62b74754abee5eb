/*
 * Turns parsed level data into scene objects and templates in two passes. The build methods create
 * objects and components, record ids in a scope per scene, template or instance, and queue a task
 * for each field value. finish then resolves each value in its task's scope and sets the field, so
 * a reference may name an object written further down. Tasks point into the level data, the scopes
 * and the file names, which must all stay in place until finish has run.
 */
#include "platform/data/internal/Builder.h"

#include "platform/core/Log.h"
#include "platform/data/internal/KindText.h"
#include "platform/ui/Material.h"

namespace tl::data {

// ---- Resolver -----------------------------------------------------------------------------

GameObject* Resolver::object(const std::string& id, const std::string& place,
                             std::vector<Problem>& problems) const {
  GameObject* o = findObject_(id);
  if (!o) problems.push_back({place, "no object with id " + quote(id) + missingHint_});
  return o;
}

// Gives an empty value both for a field written as none and for a failed lookup, so a caller tells
// failure by whether problems grew, not by the result.
Value Resolver::resolve(const LevelValue& v, std::vector<Problem>& problems) const {
  switch (v.type) {
    case LevelValue::Type::None:
      return Value{};
    case LevelValue::Type::Plain:
      return v.plain;
    case LevelValue::Type::Ref: {
      GameObject* o = object(v.name, v.place, problems);
      if (!o) return Value{};
      // The kind the field expects decides whose handle is taken: the object's, its transform's,
      // or that of the first component the kind accepts. A kind without an accepts test takes the
      // first component whatever its type.
      switch (v.kind->kind) {
        case Kind::ObjectRef:
          return RefValue{o->handle()};
        case Kind::TransformRef:
          return RefValue{o->transform().handle()};
        default:
          for (auto& c : o->components())
            if (!v.kind->accepts || v.kind->accepts(c.get())) return RefValue{c->handle()};
          problems.push_back(
              {v.place, "object " + quote(v.name) + " has no " + v.kind->componentType});
          return Value{};
      }
    }
    case LevelValue::Type::Template: {
      // A miss adds no problem, so finish still calls the field's setter, with an empty value.
      auto it = assets_.templates.find(v.name);
      // A template that could not be built has been reported where it is written.
      return it == assets_.templates.end() ? Value{} : Value{RefValue{it->second}};
    }
    case LevelValue::Type::Material: {
      auto it = assets_.materials.find(v.name);
      return it == assets_.materials.end() ? Value{} : Value{RefValue{it->second}};
    }
    case LevelValue::Type::List: {
      Value::List out;
      out.reserve(v.items.size());
      for (auto& e : v.items) out.push_back(resolve(e, problems));
      return out;
    }
    case LevelValue::Type::Record: {
      Value::Record out;
      for (const LevelValue& f : v.items) out.emplace_back(f.fieldName, resolve(f, problems));
      return out;
    }
    case LevelValue::Type::Events: {
      Value::EventList out;
      for (const LevelEvent& e : v.events) {
        Component* c = target(e, problems);
        EventEntryValue entry{c ? c->handle() : Handle{}, e.operation->name, std::nullopt};
        if (e.args) {
          entry.args.emplace();
          for (auto& a : *e.args) entry.args->push_back(resolve(a, problems));
        }
        out.push_back(std::move(entry));
      }
      return out;
    }
  }
  return Value{};
}

Component* Resolver::target(const LevelEvent& e, std::vector<Problem>& problems) const {
  GameObject* o = object(e.targetId, e.place, problems);
  if (!o) return nullptr;
  for (auto& c : o->components())
    if (&c->type() == e.component) return c.get();
  problems.push_back({e.place, "object " + quote(e.targetId) + " has no " + e.component->name});
  return nullptr;
}

// ---- Builder ------------------------------------------------------------------------------

Builder::Builder(World& world, const Project::Data& project, Assets& assets, bool asTemplates,
                 std::vector<Diagnostic>* errors)
    : world_(world),
      project_(project),
      assets_(assets),
      asTemplates_(asTemplates),
      errors_(errors) {}

void Builder::report(const std::string& file, const std::string& place, std::string message) {
  Diagnostic d{file, place, std::move(message)};
  if (!errors_) {
    Debug::logError(d.text());
    return;
  }
  // A template's problems would repeat for every instance of it.
  for (const Diagnostic& known : *errors_)
    if (known.file == d.file && known.place == d.place && known.message == d.message) return;
  errors_->push_back(std::move(d));
}

// The keys (ObjectKeys.h) that plain objects and template instances both write, but for the
// id, which each names its objects by in its own way. An instance's values replace those of
// its template's root.
void Builder::applySharedKeys(const LevelObject& written, GameObject& o) {
  if (written.name) o.setName(*written.name);
  if (written.layer) o.setLayer(*written.layer);
  if (written.active) o.setActive(*written.active);
  Transform& t = o.transform();
  if (written.position) t.setLocalPosition(*written.position);
  if (written.rotation) t.setLocalEulerAngles(*written.rotation);
  if (written.scale) t.setLocalScale(*written.scale);
}

// Makes one object and its subtree, or hands over to buildInstance. Null means that nothing was
// made for this entry; a child's null is ignored, so its siblings are still built. `file` must be
// a string that outlives finish, since tasks keep its address.
GameObject* Builder::build(const LevelObject& written, Transform* parent, Scope& scope,
                           const std::optional<std::string>& idPrefix, const std::string& file,
                           int depth) {
  // Children and template instances both add one level, so a template that contained itself would
  // stop here instead of recursing without end.
  if (depth >= kMaxNesting) {
    report(file, written.place,
           "objects nest deeper than " + std::to_string(kMaxNesting) +
               " levels (template instances count as a level)");
    return nullptr;
  }
  if (!written.templateName.empty())
    return buildInstance(written, parent, scope, idPrefix, file, depth);
  // The count runs across all builds of this builder. Only the first refusal is reported, and a
  // refused object takes its children with it. An instance is not counted itself; its template's
  // root is.
  if (made_ >= kMaxObjects) {
    if (!overBudget_)
      report(file, written.place, "more than " + std::to_string(kMaxObjects) + " objects");
    overBudget_ = true;
    return nullptr;
  }
  ++made_;

  const std::string name = written.name ? *written.name : written.id ? *written.id : "Object";
  GameObject& o =
      asTemplates_ ? world_.createTemplate(name, parent) : world_.createObject(name, parent);
  // Done before components are added, so that they join an object that already has its layer,
  // active state and pose.
  applySharedKeys(written, o);
  if (written.id) {
    scope.ids[*written.id] = &o;
    // At the top level the prefix is empty, not absent: there "door" stays "door", while under
    // "e1/" it becomes "e1/door". Without a prefix the object gets no level-data id here.
    if (idPrefix) o.setDataId(*idPrefix + *written.id);
  }
  for (const LevelComponent& cs : written.components) {
    Component& c = o.addComponent(cs.type->create());
    if (cs.enabled) c.setEnabled(*cs.enabled);
    if (origins_) origins_->push_back({&c, file, cs.place, buildingTemplate_});
    for (const FieldSet& fs : cs.fields) tasks_.push_back({&c, fs.field, &fs.value, &scope, &file});
  }
  for (const LevelObject& child : written.children)
    build(child, &o.transform(), scope, idPrefix, file, depth + 1);
  return &o;
}

// A template root that names itself neither by "name" nor by "id" takes the template's name.
void Builder::nameAfterTemplate(GameObject& root, const LevelTemplate& t) {
  if (!t.root.name && !t.root.id) root.setName(t.name);
}

// Builds the template's tree afresh from the level data, not by copying the built template, then
// lays the instance's own keys and sets over it. A template can therefore be used before it has
// been built itself.
GameObject* Builder::buildInstance(const LevelObject& written, Transform* parent, Scope& scope,
                                   const std::optional<std::string>& idPrefix,
                                   const std::string& file, int depth) {
  const LevelTemplate* tpl = project_.findTemplate(written.templateName);
  if (!tpl || !tpl->usable) return nullptr;  // reported where the template is defined
  // Held by reference while nested instances add more scopes, so scopes_ needs a container that
  // does not move its elements as it grows.
  Scope& inner = scopes_.emplace_back();
  inner.templateName = tpl->name;
  // Inner ids are known to the unit as "<instance id>/<inner id>"; an instance without an
  // id gives its objects no level-data ids.
  std::optional<std::string> innerPrefix;
  if (written.id && idPrefix) innerPrefix = *idPrefix + *written.id + "/";
  GameObject* root = build(tpl->root, parent, inner, innerPrefix, tpl->file, depth + 1);
  if (!root) return nullptr;
  // Comes before the instance's keys, so that a name written on the instance wins over the
  // template's.
  nameAfterTemplate(*root, *tpl);

  applySharedKeys(written, *root);
  // Replaces the id that build gave the root: with instance "e1" and a template root "body",
  // "e1/body" becomes "e1".
  root->setDataId(written.id && idPrefix ? *idPrefix + *written.id : std::string());
  if (written.id) {
    scope.ids[*written.id] = root;
    // Inner ids may already hold a path, so nesting adds up: "gun/tip" in instance "e1" is known
    // outside as "e1/gun/tip". The root is left out, being known by the instance's id.
    for (auto& [innerId, o] : inner.ids)
      if (o != root) scope.ids[*written.id + "/" + innerId] = o;
  }

  for (const LevelSet& s : written.sets) {
    GameObject* target = root;
    if (!s.innerId.empty()) {
      auto it = inner.ids.find(s.innerId);
      if (it == inner.ids.end()) {
        report(file, s.place,
               "template " + quote(tpl->name) + " has no object with id " + quote(s.innerId));
        continue;
      }
      target = it->second;
    }
    Component* c = nullptr;
    for (auto& comp : target->components())
      if (&comp->type() == s.type) {
        c = comp.get();
        break;
      }
    if (!c) {
      report(
          file, s.place,
          (s.innerId.empty() ? "the root of template " + quote(tpl->name)
                             : "object " + quote(s.innerId) + " of template " + quote(tpl->name)) +
              " has no " + s.type->name);
      continue;
    }
    if (s.enabled) c->setEnabled(*s.enabled);
    // A warning about an instance's component belongs where the instance is written.
    if (origins_)
      for (Origin& o : *origins_)
        if (o.component == c) o.file = file, o.place = s.place;
    // Values written in "set" belong to the file that writes them: their ids are its ids.
    for (const FieldSet& fs : s.fields) tasks_.push_back({c, fs.field, &fs.value, &scope, &file});
  }
  return root;
}

void Builder::buildTemplate(const LevelTemplate& t) {
  Scope& scope = scopes_.emplace_back();
  scope.templateName = t.name;
  // Saved so that everything under this root, nested instances included, is made as a template,
  // while scenes built later with this builder get their own mode back.
  const bool wasTemplates = asTemplates_;
  asTemplates_ = true;
  buildingTemplate_ = true;
  GameObject* root = build(t.root, nullptr, scope, std::string(), t.file, 0);
  buildingTemplate_ = false;
  asTemplates_ = wasTemplates;
  if (!root) return;
  nameAfterTemplate(*root, t);
  // A template root carries its template's name as its id: the dump names templates by it.
  root->setDataId(t.name);
  assets_.templates[t.name] = root->handle();
}

void Builder::buildScene(const LevelScene& scene) {
  // One scope serves the whole scene, so objects under different roots can refer to each other.
  Scope& scope = scopes_.emplace_back();
  for (const LevelObject& o : scene.objects) build(o, nullptr, scope, std::string(), scene.file, 0);
}

void Builder::finish() {
  for (const Task& task : tasks_) {
    const Scope& scope = *task.scope;
    const std::string hint = scope.templateName.empty()
                                 ? std::string()
                                 : " in template " + quote(scope.templateName) +
                                       " (a template refers only to its own objects)";
    Resolver resolver(
        [&scope](const std::string& id) -> GameObject* {
          auto it = scope.ids.find(id);
          return it == scope.ids.end() ? nullptr : it->second;
        },
        assets_, hint);
    std::vector<Problem> problems;
    const Value v = resolver.resolve(*task.value, problems);
    for (const Problem& p : problems) report(*task.file, p.place, p.message);
    // One problem drops the whole field: a list of three references with one missing sets none of
    // them, and the component keeps what it had.
    if (!problems.empty()) continue;
    std::string err = task.field->set(task.component, v);
    if (!err.empty()) report(*task.file, task.value->place, err);
  }
  tasks_.clear();
}

void installAssets(World& world, const Project::Data& project, Assets& assets,
                   std::vector<Diagnostic>* errors, std::vector<Origin>* origins) {
  MaterialStore& store = world.system<MaterialStore>();
  for (const LevelMaterial& m : project.materials) {
    Material& mat = store.create(m.name, Shader::find(m.shader));
    mat.setColor(m.color);
    for (auto& [property, value] : m.floats) mat.SetFloat(property, value);
    assets.materials[m.name] = mat.handle();
  }
  Builder builder(world, project, assets, true, errors);
  builder.recordOrigins(origins);
  // All templates are built before finish, so they can refer to each other in whichever order they
  // are written.
  for (const LevelTemplate& t : project.templates)
    if (t.usable) builder.buildTemplate(t);
  builder.finish();
}

}  // namespace tl::data
