// Loading, installing and dumping projects that are well formed.
#include "DataFixture.h"
#include "platform/data/internal/Limits.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Animator.h"

namespace tl::test {
namespace {

using nlohmann::json;

// Objects written without an id compare as the empty string here, so they are passed over rather
// than raising an error. The first match wins. The pointer leads into `dump`, which must outlive
// it, and is null when no object has the id, so callers assert on it before dereferencing.
const json* findDumped(const json& dump, const std::string& id) {
  for (const json& o : dump["objects"])
    if (o.value("id", "") == id) return &o;
  return nullptr;
}

// The result refers into `object`, so that value must outlive it.
const json& fieldsOf(const json& object, const std::string& component) {
  for (const json& c : object["components"])
    if (c["component"] == component) return c["fields"];
  // Being static, this null value can be returned by reference when the component is not in the
  // list.
  static const json none;
  return none;
}

// Numbers compared to float precision, everything else exactly.
bool sameJson(const json& a, const json& b) {
  // Numbers are handled before the type check because an integer and a float are different JSON
  // types: a written 1 dumped as 1.0 passes here but would fail on the next line.
  if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 1e-4;
  // The size check also makes the one-way key search for objects below sufficient: with equal
  // sizes, finding every key of `a` in `b` means the key sets are the same.
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!sameJson(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    // `contains` has to come first, since `b` is const and indexing a const object requires the
    // key to exist.
    for (auto& [k, v] : a.items())
      if (!b.contains(k) || !sameJson(v, b[k])) return false;
    return true;
  }
  return a == b;
}

// Keeps the project folder, the loaded project and the world alive together for one test. Members
// are destroyed in reverse order, so the world goes before the project that was installed into it.
// Other files the project names must be written to `dir` before load() is called, because load()
// reads the project at once.
struct Installed {
  ProjectDir dir;
  Loaded loaded;
  World world;
  void load(const json& project) {
    dir.writeJson("project.json", project);
    // The qualification is needed: inside this struct plain `load` would find the member function,
    // not the fixture's free function.
    loaded = test::load(dir);
    ASSERT_NE(loaded.project, nullptr) << loaded.allErrors();
    // Installing comes before the scene is loaded, because the world gets its scene list from the
    // project. Scene 0 is the first entry of "scenes".
    loaded.project->install(world);
    world.loadSceneNow(0);
  }
  // For ids that must exist; tests expecting an absent object call findById directly and compare
  // with null. Objects inside a template instance need the full id, such as "gate1/left".
  GameObject& byId(const std::string& id) {
    GameObject* o = loaded.project->findById(world, id);
    EXPECT_NE(o, nullptr) << id;
    return *o;
  }
};

// `gate` holds just the fields whose dumped form equals their written form. The mask, the
// references and the event list are dumped differently, so they are added to a copy and checked
// one by one.
TEST(Loader, DumpGivesBackTheLevelDataWritten) {
  const json gate = json::parse(R"({
    "_count": 7, "_fake": true, "speed": 2.25, "label": "left", "offset": [1, 2, 3],
    "size": [0.5, 4], "cell": [3, -2], "tint": [1, 0.5, 0, 1], "turn": [10, 90, 0],
    "mode": "Multipler", "pair": [5, 6], "modes": ["Run", "Multipler"],
    "point": {"at": [1, 1, 1], "weight": 4}, "points": [{"at": [0, 0, 2], "weight": 1}],
    "spawn": {"template": "Unit"}, "material": {"material": "Red"}})");
  json component = gate;
  component["component"] = "DataGate";
  component["mask"] = {9, 12};
  component["other"] = {{"ref", "u"}};
  component["anchor"] = {{"ref", "u"}};
  component["unit"] = {{"ref", "u"}};
  component["onHit"] = json::parse(
      R"([{"target": {"ref": "g", "component": "DataGate"}, "method": "AddHits", "args": [2, true]}])");
  // One parameter of each kind: integer, bool, float and trigger. The trigger is written as the
  // word "trigger" and must come back as that word, since the comparison below is exact.
  const json animator = {{"animation", 2}, {"hit", false}, {"speed", 1.5}, {"die", "trigger"}};
  Installed s;
  s.load(sceneProject(
      {{{"id", "g"},
        {"name", "Gate"},
        {"layer", 3},
        {"active", false},
        {"position", {1, 2, 3}},
        {"rotation", {0, 90, 0}},
        {"scale", {2, 2, 2}},
        {"components", {component}}},
       {{"id", "u"},
        {"components",
         {{{"component", "DataUnit"}, {"hp", 4.5}, {"enabled", false}},
          {{"component", "Animator"}, {"parameters", animator}}}}}},
      {{"templates", {{"Unit", {{"name", "Unit"}}}}},
       {"materials", {{"Red", {{"shader", "Lit/Simple"}, {"color", {1, 0, 0, 1}}}}}}}));

  const json dump = dumpWorld(s.world);
  const json* g = findDumped(dump, "g");
  const json* u = findDumped(dump, "u");
  ASSERT_TRUE(g && u) << dump.dump(2);
  EXPECT_EQ((*g)["name"], "Gate");
  EXPECT_EQ((*g)["path"], "Gate");
  EXPECT_EQ((*g)["layer"], 3);
  EXPECT_EQ((*g)["active"], false);
  EXPECT_EQ((*g)["kept"], false);
  EXPECT_TRUE(sameJson((*g)["position"], json{1, 2, 3}));
  EXPECT_TRUE(sameJson((*g)["rotation"], json{0, 90, 0})) << (*g)["rotation"];
  EXPECT_TRUE(sameJson((*g)["scale"], json{2, 2, 2}));
  EXPECT_EQ(dump["scene"], 0);
  EXPECT_EQ(dump["frame"], 0);

  const json& fields = fieldsOf(*g, "DataGate");
  // The loop runs over the written fields, not the dumped ones, because the dump also holds fields
  // the level never set, such as `hits`.
  for (auto& [key, written] : gate.items())
    EXPECT_TRUE(sameJson(fields[key], written)) << key << ": " << fields[key] << " vs " << written;
  // A reference is written with the level's id but dumped with the target's `iid`. The form is the
  // same whether the field holds the object, its transform or one of its components, so one
  // expected value serves all three.
  const json uRef = {{"iid", (*u)["iid"]}};
  // The mask was written as the layer list [9, 12] and is dumped as bits: 512 + 4096 = 4608.
  EXPECT_EQ(fields["mask"], (1 << 9) | (1 << 12));
  EXPECT_EQ(fields["other"], uRef);
  EXPECT_EQ(fields["anchor"], uRef);
  EXPECT_EQ(fields["unit"], uRef);
  // The target's `iid` is known only at run time, so it is spliced into the expected text before
  // parsing.
  EXPECT_EQ(fields["onHit"],
            json::parse(R"([{"target": {"iid": )" + (*g)["iid"].dump() +
                        R"(, "component": "DataGate"}, "method": "AddHits", "args": [2, true]}])"));
  EXPECT_EQ(fields["hits"], 0) << "run-time state is dumped too";
  EXPECT_EQ(fieldsOf(*u, "DataUnit")["hp"], 4.5);
  EXPECT_EQ(fieldsOf(*u, "Animator")["parameters"], animator);
  // `enabled` sits beside "fields" in the component's entry, not inside it.
  EXPECT_EQ((*u)["components"][0]["enabled"], false);
}

// Each value lies at or near an end of what its field accepts, so a conversion through a narrower
// or signed type on the way would show up as a changed number.
TEST(Loader, NumbersAtTheEndsOfTheirRangesLoadAsWritten) {
  Installed s;
  s.load(sceneProject(json::parse(R"([
    {"id": "low", "components": [
      {"component": "DataGate", "_count": -2147483648, "mask": 0, "cell": [-2147483648, 0]},
      {"component": "DataBounds", "lane": 0, "spacing": 1e-30, "steps": [1, 2], "flags": 0,
       "stamp": -9223372036854775808}]},
    {"id": "high", "components": [
      {"component": "DataGate", "_count": 2147483647, "mask": 4294967295, "speed": 3.4e38},
      {"component": "DataBounds", "lane": 2, "flags": 4294967295,
       "stamp": 9223372036854775807}]}])")));
  auto* lowGate = s.byId("low").getComponent<DataGate>();
  auto* low = s.byId("low").getComponent<DataBounds>();
  auto* highGate = s.byId("high").getComponent<DataGate>();
  auto* high = s.byId("high").getComponent<DataBounds>();
  ASSERT_TRUE(lowGate && low && highGate && high);
  EXPECT_EQ(lowGate->_count, INT32_MIN);
  EXPECT_EQ(lowGate->cell.x, INT32_MIN);
  EXPECT_EQ(highGate->_count, INT32_MAX);
  // A mask given as a number is taken as the bits themselves, unlike a list of layers: 4294967295
  // sets all 32.
  EXPECT_EQ(highGate->mask.value, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(highGate->speed, 3.4e38f);
  EXPECT_EQ(low->lane, 0);
  EXPECT_EQ(high->lane, 2);
  // EXPECT_FLOAT_EQ allows a few units in the last place, not a fixed distance, so a spacing
  // rounded down to zero would still fail.
  EXPECT_FLOAT_EQ(low->spacing, 1e-30f);
  EXPECT_EQ(high->flags, 0xFFFFFFFFu);
  EXPECT_EQ(low->stamp, INT64_MIN);
  EXPECT_EQ(high->stamp, INT64_MAX);
}

// A scene file of `n` objects: one object whose children are the other n - 1, the shape whose
// reading once took time quadratic in n.
std::string sceneOfChildren(std::size_t n) {
  std::string text = R"({"objects": [{"id": "root", "children": [)";
  // The comma goes before every child but the first: n = 3 gives "{},{}", which with the root
  // makes three objects.
  for (std::size_t i = 1; i < n; ++i) text += i > 1 ? ",{}" : "{}";
  return text + "]}]}";
}

TEST(Loader, ASceneOfTheMostObjectsAllowedLoads) {
  ProjectDir dir;
  dir.write("project.json", R"({"scenes": ["scenes/main.json"]})");
  dir.write("scenes/main.json", sceneOfChildren(data::kMaxObjects));
  Loaded l = load(dir);
  ASSERT_NE(l.project, nullptr) << l.allErrors();
  World world;
  l.project->install(world);
  world.loadSceneNow(0);
  GameObject* root = l.project->findById(world, "root");
  ASSERT_NE(root, nullptr);
  // The root counts towards the limit too, so its children number one less than kMaxObjects.
  EXPECT_EQ(static_cast<std::size_t>(root->transform().childCount()), data::kMaxObjects - 1);
}

// One object above the limit, the counterpart of the test before, so the two together fix the
// exact boundary.
TEST(Loader, AFileWritingTooManyObjectsIsRefusedWhileRead) {
  ProjectDir dir;
  dir.write("project.json", R"({"scenes": ["scenes/main.json"]})");
  dir.write("scenes/main.json", sceneOfChildren(data::kMaxObjects + 1));
  Loaded l = load(dir);
  EXPECT_EQ(l.project, nullptr);
  // The number is spelt out in the expected text, so a change of kMaxObjects must be repeated
  // here.
  EXPECT_TRUE(l.has("error: scenes/main.json: more than 200000 objects written in one file"))
      << l.allErrors();
  // The refusal must be the sole error, with no follow-on messages about the unread scene.
  EXPECT_EQ(l.errors.size(), 1u) << l.allErrors();
}

// "u" refers to "v", which is written after it. The reference can be set when "u" wakes only if
// all objects are created and linked before the first of them wakes.
TEST(Loader, FieldsAreSetBeforeAnyComponentWakes) {
  Installed s;
  s.load(sceneProject(
      {{{"id", "u"},
        {"components", {{{"component", "DataUnit"}, {"hp", 4.5}, {"home", {{"ref", "v"}}}}}}},
       {{"id", "v"}}}));
  auto* unit = s.byId("u").getComponent<DataUnit>();
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->hpAtAwake, 4.5f);
  EXPECT_TRUE(unit->homeAtAwake);
}

TEST(Loader, TemplateInstancesPrefixTheirIdsAndApplySet) {
  Installed s;
  // The template file has to exist before load() below, since the project names it by path.
  s.dir.write("templates/gate.json", R"({"$schema": "../troopline.schema.json", "name": "Gate",
    "components": [{"component": "DataGate", "other": {"ref": "left"}, "unit": {"ref": "right"}}],
    "children": [{"id": "left", "name": "L", "components": [{"component": "DataGate", "_count": 1}]},
                 {"id": "right", "components": [{"component": "DataUnit", "home": {"ref": "left"}}]}]})");
  s.load(json::parse(R"({
    "templates": {"Gate": "templates/gate.json",
                  "Pair": {"children": [{"template": "Gate", "id": "g"}]}},
    "scenes": [{"objects": [
      {"template": "Gate", "id": "gate1", "position": [0, 0, 5],
       "set": {"left/DataGate": {"_count": 6}, "DataGate": {"_fake": true, "anchor": {"ref": "gate2/left"}}}},
      {"template": "Gate", "id": "gate2", "name": "Second", "set": {"right/DataUnit": {"enabled": false}}},
      {"template": "Pair", "id": "p1"},
      {"template": "Gate"}]}]})"));

  GameObject& gate1 = s.byId("gate1");
  GameObject& left1 = s.byId("gate1/left");
  GameObject& left2 = s.byId("gate2/left");
  EXPECT_EQ(gate1.name(), "Gate");
  EXPECT_EQ(s.byId("gate2").name(), "Second");
  EXPECT_EQ(left1.name(), "L");
  EXPECT_EQ(gate1.transform().position(), Vector3(0, 0, 5));
  // The "set" key "left/DataGate" is the object's id within the template followed by the
  // component; a bare "DataGate" means the root's. It changes this instance alone, so the same
  // object in gate2 keeps the template's 1.
  EXPECT_EQ(left1.getComponent<DataGate>()->_count, 6);
  EXPECT_EQ(left2.getComponent<DataGate>()->_count, 1);
  EXPECT_FALSE(s.byId("gate2/right").getComponent<DataUnit>()->enabled());

  auto* root = gate1.getComponent<DataGate>();
  EXPECT_TRUE(root->_fake);
  EXPECT_EQ(root->other.get(), &left1) << "a template's references point into its own instance";
  EXPECT_EQ(root->unit.get(), s.byId("gate1/right").getComponent<DataUnit>());
  EXPECT_EQ(root->anchor.get(), &left2.transform()) << "ids in \"set\" are those of the scene";
  EXPECT_EQ(s.byId("gate1/right").getComponent<DataUnit>()->home.get(), &left1);
  EXPECT_NE(s.loaded.project->findById(s.world, "p1/g/left"), nullptr)
      << "nested instances prefix again";
  EXPECT_EQ(s.byId("p1").name(), "Pair") << "a root without name or id takes the template's name";

  std::size_t gates = 0;
  // The three are gate1, the one nested in p1 and the one without an id; gate2 replaced its name
  // with "Second". The template objects are kept in a separate list and do not count.
  for (GameObject* o : s.world.objects()) gates += o->name() == "Gate";
  EXPECT_EQ(gates, 3u) << "the instance without an id is built too";

  // Templates are template objects; instantiating one at run time remaps its references.
  GameObject* tpl = nullptr;
  for (GameObject* t : s.world.templates())
    if (t->dataId() == "Gate") tpl = t;
  ASSERT_NE(tpl, nullptr);
  GameObject& copy = s.world.instantiate(*tpl);
  auto* copied = copy.getComponent<DataGate>();
  // `other` was written as a reference to "left". In the copy it must lead to the copy's own
  // child, not to the template's, which the parent check shows.
  EXPECT_EQ(copied->other->transform().parent(), &copy.transform());
  // The id "Gate" stays with the template object; a copy made at run time has none.
  EXPECT_TRUE(copy.dataId().empty());
}

TEST(Loader, EventListsCallTheBoundOperations) {
  Installed s;
  s.load(sceneProject(json::parse(R"([{"id": "g", "components": [{"component": "DataGate",
      "onChange": [{"target": {"ref": "g", "component": "DataGate"}, "method": "Take"},
                   {"target": {"ref": "g", "component": "DataGate"}, "method": "Hit"}],
      "onHit": [{"target": {"ref": "g", "component": "DataGate"}, "method": "AddHits", "args": [3, false]},
                {"target": {"ref": "g", "component": "DataGate"}, "method": "Take", "args": [2]}]}]}])")));
  auto* gate = s.byId("g").getComponent<DataGate>();
  // Both entries run from one call: Take receives 0.25 and Hit adds one to `hits`.
  gate->onChange.Invoke(0.25f);
  EXPECT_EQ(gate->last, 0.25f) << "without args the operation gets the event's own";
  EXPECT_EQ(gate->hits, 1) << "an argument-less operation takes an event with arguments";
  gate->onHit.Invoke();
  // One hit from onChange plus the 3 given in the entry's args.
  EXPECT_EQ(gate->hits, 4);
  EXPECT_EQ(gate->last, 2.0f) << "an integer argument fits a float parameter";
}

// call() returns an empty string when the operation ran and the error text otherwise. The entry
// has the same form as one in an event list.
TEST(Loader, CallRunsAnEntryAgainstTheLiveObjects) {
  Installed s;
  s.load(sceneProject({{{"id", "g"}, {"components", {{{"component", "DataGate"}}}}}}));
  Project& p = *s.loaded.project;
  const auto target = json::parse(R"({"ref": "g", "component": "DataGate"})");
  EXPECT_EQ(p.call(s.world, {{"target", target}, {"method", "AddHits"}, {"args", {1, true}}}), "");
  EXPECT_EQ(s.byId("g").getComponent<DataGate>()->hits, 2);
  EXPECT_EQ(p.call(s.world, {{"target", target}, {"method", "Hit"}}), "");
  EXPECT_EQ(s.byId("g").getComponent<DataGate>()->hits, 3);

  EXPECT_NE(
      p.call(s.world, {{"target", {{"ref", "zz"}, {"component", "DataGate"}}}, {"method", "Hit"}})
          .find(R"(no object with id "zz")"),
      std::string::npos);
  // Take needs a float. In an event list the event could supply it, but here there is no event, so
  // leaving out "args" is an error that quotes the parameter types.
  EXPECT_NE(p.call(s.world, {{"target", target}, {"method", "Take"}}).find("takes (float)"),
            std::string::npos);
  EXPECT_EQ(s.byId("g").getComponent<DataGate>()->hits, 3) << "a refused call runs nothing";
}

TEST(Loader, SettingsAndSceneListAreInstalled) {
  Installed s;
  // The two scenes cover both ways to write one: a path, whose file name without extension becomes
  // the scene's name, and an inline object with its own "name".
  s.dir.write("scenes/a.json", R"({"objects": [{"id": "x"}]})");
  s.load(json::parse(R"({"settings": {"fixedDeltaTime": 0.01, "maximumDeltaTime": 0.1,
      "gravity": [0, -20, 0], "layerCollisions": {"ignore": [[9, 9], [7, 13]]}},
      "scenes": ["scenes/a.json", {"name": "B", "objects": []}]})"));
  const ProjectSettings& settings = s.loaded.project->settings();
  EXPECT_EQ(settings.gravity, Vector3(0, -20, 0));
  EXPECT_EQ(settings.ignoredLayerPairs, (std::vector<std::pair<int, int>>{{9, 9}, {7, 13}}));
  EXPECT_EQ(s.world.fixedDeltaTime(), 0.01f);
  EXPECT_EQ(s.world.maximumDeltaTime(), 0.1f);
  PhysicsSystem* physics = s.world.findSystem<PhysicsSystem>();
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(physics->gravity(), Vector3(0, -20, 0));
  EXPECT_FALSE(physics->layersCollide(9, 9));
  // The pair was written as [7, 13] and is asked for the other way round, so order must not
  // matter. The next check shows that layer 7 still meets the layers not listed with it.
  EXPECT_FALSE(physics->layersCollide(13, 7));
  EXPECT_TRUE(physics->layersCollide(7, 12));
  EXPECT_EQ(s.world.sceneCount(), 2);
  EXPECT_EQ(s.loaded.project->sceneName(0), "a");
  EXPECT_EQ(s.loaded.project->sceneName(1), "B");
  EXPECT_NE(s.loaded.project->findById(s.world, "x"), nullptr);
  // Loading scene 1 replaces scene 0, so "x" can no longer be found.
  s.world.loadSceneNow(1);
  EXPECT_EQ(s.loaded.project->findById(s.world, "x"), nullptr);
}

TEST(Loader, LayerCollisionsDefaultToTheContractsPairsAndAWrittenListReplacesThem) {
  struct Case {
    const char* settings;
    std::vector<std::pair<int, int>> ignored;
  };
  // A missing list gives the two default pairs, an empty list gives none, and [[1, 2]] gives that
  // pair alone rather than adding to the defaults.
  const std::vector<Case> cases{
      {"{}", {{9, 9}, {7, 13}}},
      {R"({"layerCollisions": {"ignore": []}})", {}},
      {R"({"layerCollisions": {"ignore": [[1, 2]]}})", {{1, 2}}},
  };
  for (const Case& c : cases) {
    Installed s;
    s.load(json::parse(std::string(R"({"settings": )") + c.settings +
                       R"(, "scenes": [{"name": "A", "objects": []}]})"));
    ASSERT_TRUE(s.loaded.project) << c.settings;
    EXPECT_EQ(s.loaded.project->settings().ignoredLayerPairs, c.ignored) << c.settings;
    PhysicsSystem* physics = s.world.findSystem<PhysicsSystem>();
    ASSERT_NE(physics, nullptr);
    // Layer 9 meets itself unless the expected list starts with the pair of 9s. The empty case
    // must be tested first because front() needs an element.
    EXPECT_EQ(physics->layersCollide(9, 9), c.ignored.empty() || c.ignored.front().first != 9)
        << c.settings;
  }
}

}  // namespace
}  // namespace tl::test
