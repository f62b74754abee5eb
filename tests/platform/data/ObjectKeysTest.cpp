// The keys of a level object come from one table (ObjectKeys.h): the reader, the schema and
// the dump must each agree with it, and a dump read back must give the level file's values.
#include <set>

#include "DataFixture.h"
#include "RunnerFixture.h"
#include "platform/data/internal/ObjectKeys.h"

namespace tl::test {
namespace {

using data::kObjectKeys;
using data::ObjectKeyInfo;
using data::ObjectKeyValue;
using nlohmann::json;

// A schema node with its "$ref"s followed.
const json& resolved(const json& schema, const json& node) {
  // Walking by pointer avoids copying the nodes. The result refers into `schema` or is `node`
  // itself, so both must outlive it.
  const json* n = &node;
  while (n->contains("$ref")) {
    const std::string ref = (*n)["$ref"];
    // Each reference has the form "#/$defs/name"; cutting off the eight leading characters leaves
    // the key to look up.
    n = &schema["$defs"][ref.substr(std::string("#/$defs/").size())];
  }
  return *n;
}

// Gives the JSON Schema name of a value's type. Integers are tested first because is_number()
// holds for them too: 7 is "integer" and 7.5 is "number".
std::string jsonType(const json& v) {
  if (v.is_number_integer()) return "integer";
  if (v.is_number()) return "number";
  if (v.is_boolean()) return "boolean";
  if (v.is_string()) return "string";
  if (v.is_array()) return "array";
  if (v.is_object()) return "object";
  return "null";
}

// A value of each kind the reader takes, and one of the wrong JSON type.
struct Sample {
  // The two must differ in JSON type, which the test relies on when it compares both with the
  // schema's "type".
  json good, wrong;
};

Sample sampleOf(ObjectKeyValue value) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new kind without a sample.
  switch (value) {
    case ObjectKeyValue::Number:
      return {7, "7"};
    case ObjectKeyValue::Id:
      return {"k", 5};
    case ObjectKeyValue::Text:
      return {"K", false};
    case ObjectKeyValue::Bool:
      return {false, 0};
    case ObjectKeyValue::Layer:
      return {31, "31"};
    case ObjectKeyValue::Vector3:
    case ObjectKeyValue::EulerDegrees:
      return {json{1, 2, 3}, 1};
    case ObjectKeyValue::Components:
      return {json::parse(R"([{"component": "DataUnit", "hp": 2}])"), json::object()};
    case ObjectKeyValue::Children:
      return {json::parse(R"([{"name": "child"}])"), "child"};
    case ObjectKeyValue::TemplateName:
      return {"T", 1};
    case ObjectKeyValue::Sets:
      return {json::parse(R"({"DataUnit": {"hp": 2}})"), json::array()};
  }
  return {};
}

// The samples above depend on this: the good template name is "T", and the good "set" changes a
// DataUnit, which T's root therefore has to carry.
const char* kTemplates = R"({"T": {"components": [{"component": "DataUnit"}]}})";

// The errors of loading a scene that holds the one object `object`.
std::vector<Diagnostic> loadErrors(const json& object) {
  ProjectDir dir;
  dir.writeJson("project.json",
                sceneProject(json::array({object}), {{"templates", json::parse(kTemplates)}}));
  return load(dir).errors;
}

// Runs each table key through the reader and the schema, once for plain objects and once for
// template instances. A key meant for the kind at hand must load with its good value and fail with
// its wrong one; a key meant only for the other kind must be refused.
TEST(ObjectKeys, ReaderAndSchemaTakeTheTableKeysWithTheirKindsOfValue) {
  const json schema = projectSchema();
  const json& defs = schema["$defs"];
  for (const bool instance : {false, true}) {
    const json& def = defs[instance ? "instance" : "plainObject"];
    std::set<std::string> inSchema, inTable;
    for (auto& [name, p] : def["properties"].items()) inSchema.insert(name);
    for (const ObjectKeyInfo& k : kObjectKeys) {
      const bool takes = instance ? k.instance : k.plain;
      // Recorded before the skip below, so that keys which are not tried out still take part in
      // the comparison of the two sets at the end.
      if (takes) inTable.insert(std::string(k.name));
      // A "template" key is what makes an object an instance.
      if ((!k.plain && !k.instance) || (!instance && k.key == data::ObjectKey::Template)) continue;
      const std::string key(k.name);
      const Sample sample = sampleOf(k.value);
      auto object = [&](const json& v) {
        // An instance needs a valid "template" beside the key under test. When that key is
        // "template" itself, the next line overwrites "T" with the sample.
        json o = instance ? json{{"template", "T"}} : json::object();
        o[key] = v;
        return o;
      };
      SCOPED_TRACE((instance ? "instance " : "plain object ") + key);
      const auto good = loadErrors(object(sample.good));
      if (!takes) {
        // Exactly one error, so a misplaced key is reported once and causes no follow-on errors.
        EXPECT_EQ(good.size(), 1u) << "the key belongs to the other kind of object";
        continue;
      }
      EXPECT_TRUE(good.empty()) << (good.empty() ? "" : good.front().text());
      EXPECT_FALSE(loadErrors(object(sample.wrong)).empty());

      const json& p = def["properties"][key];
      EXPECT_EQ(p["description"], k.description);
      if (!k.defaultJson.empty()) {
        EXPECT_EQ(p["default"], json::parse(k.defaultJson));
      }
      const json& value = resolved(schema, p);
      EXPECT_EQ(value["type"], jsonType(sample.good)) << value;
      EXPECT_NE(value["type"], jsonType(sample.wrong));
    }
    // Comparing whole sets catches both directions: a table key the schema lacks and a schema
    // property the table does not know.
    EXPECT_EQ(inSchema, inTable);
  }
  EXPECT_EQ(defs["instance"]["required"], json({"template"}));
  // Only the top object of a template file may name its schema.
  EXPECT_TRUE(defs["template"]["then"]["properties"].contains("$schema"));
  EXPECT_TRUE(defs["template"]["else"]["properties"].contains("$schema"));
  EXPECT_FALSE(defs["plainObject"]["properties"].contains("$schema"));
}

// "iid" is a key of the dump but not one a level file may write, so it is treated like a
// misspelling of "id".
TEST(ObjectKeys, AMisspeltKeyIsRefusedWithTheClosestOne) {
  for (auto [written, meant] : {std::pair{"positon", "position"},
                                {"chidren", "children"},
                                {"iid", "id"},
                                {"templat", "template"}}) {
    // The value 1 would be wrong for most of the meant keys, yet just one error is expected: the
    // value of an unknown key is not examined.
    const auto errors = loadErrors({{written, 1}});
    ASSERT_EQ(errors.size(), 1u) << written;
    EXPECT_EQ(errors[0].message, "unknown key \"" + std::string(written) + "\"");
    EXPECT_EQ(errors[0].hint, "did you mean \"" + std::string(meant) + "\"?");
  }
}

// Level data: a plain object with every key, a child under a turned and scaled parent, an
// instance replacing its template root's values and one object that writes nothing.
const char* kTemplateFile = R"({"name": "GateRoot", "layer": 4,
  "components": [{"component": "DataUnit"}],
  "children": [{"id": "left", "position": [1, 0, 0]}]})";
// Only the elements of the list; the test adds the surrounding "objects" array. The order matters,
// because the expected entries are matched to the dump by index.
const char* kSceneObjects = R"(
  {"id": "a", "name": "A", "layer": 3, "active": false, "position": [1, 2, 3],
   "rotation": [0, 90, 0], "scale": [2, 2, 2],
   "components": [{"component": "DataUnit", "hp": 4}, {"component": "DataBounds"}],
   "children": [{"id": "child", "position": [0, 0, 1]}]},
  {"template": "Gate", "id": "g1", "layer": 7, "position": [0, 0, 5],
   "set": {"DataUnit": {"hp": 2}}},
  {})";

// What the dump must say of each object, in creation order.
struct Expected {
  json id;  // null: no id key
  std::string name, path;
  int layer;
  bool active;
  json position, rotation, scale;
  std::vector<std::string> components;
};

// Anything but an array of the same length is a mismatch; the elements must be numbers.
bool near(const json& a, const json& b) {
  if (!a.is_array() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i].get<double>() - b[i].get<double>()) > 1e-4) return false;
  return true;
}

// Adds nothing to the runner fixture; it gives the tests here a suite name of their own.
struct DumpReadBack : RunnerTest {};

TEST_F(DumpReadBack, EveryObjectHasTheTableKeysAndTheLevelFilesValues) {
  folder.write("project.json",
               R"({"scenes": ["scenes/main.json"], "templates": {"Gate": "gate.json"}})");
  folder.write("gate.json", kTemplateFile);
  folder.write("scenes/main.json", std::string(R"({"objects": [)") + kSceneObjects + "]}");
  options.seconds = 0.05;
  options.dump = folder.path() / "dump.json";
  runner = std::make_unique<Runner>(options);
  std::vector<std::string> errors;
  // prepare() reads the project and must succeed before run(). The dump file is opened only after
  // run() has returned.
  ASSERT_TRUE(runner->prepare(errors)) << ::testing::PrintToString(errors);
  runner->run();
  std::ifstream in(options.dump);
  const json dump = json::parse(in);

  // Position and rotation are expected in world space but scale as the object's own: "child" is
  // turned by its parent's 90 degrees, yet its scale stays 1 under a parent of 2. Layer and active
  // are not inherited either, so "child" has layer 0 and is active below an inactive parent on
  // layer 3. An object without a name takes its id, or "Object" when it has neither.
  const json zero = {0, 0, 0}, one = {1, 1, 1};
  const std::vector<Expected> expected{
      {"a", "A", "A", 3, false, {1, 2, 3}, {0, 90, 0}, {2, 2, 2}, {"DataUnit", "DataBounds"}},
      // Local [0, 0, 1], doubled and turned a quarter about Y: +Z goes to +X.
      {"child", "child", "A/child", 0, true, {3, 2, 3}, {0, 90, 0}, one, {}},
      {"g1", "GateRoot", "GateRoot", 7, true, {0, 0, 5}, zero, one, {"DataUnit"}},
      {"g1/left", "left", "GateRoot/left", 0, true, {1, 0, 5}, zero, one, {}},
      {nullptr, "Object", "Object", 0, true, zero, zero, one, {}}};
  const json& objects = dump["objects"];
  // Stops the test on a wrong count, since the loop indexes both lists together.
  ASSERT_EQ(objects.size(), expected.size()) << dump.dump(1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const json& o = objects[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.path);
    std::vector<std::string> keys, tableKeys;
    // The JSON library iterates an object's keys in sorted order, so only the table's names need
    // sorting before the two lists are compared.
    for (auto& [key, v] : o.items()) keys.push_back(key);
    // An object without an id has no "id" key in the dump at all, so the key is left out of the
    // expected names for the last object.
    for (const ObjectKeyInfo& k : kObjectKeys)
      if (k.dumped && !(k.key == data::ObjectKey::Id && e.id.is_null()))
        tableKeys.emplace_back(k.name);
    std::sort(tableKeys.begin(), tableKeys.end());
    EXPECT_EQ(keys, tableKeys);

    EXPECT_TRUE(o["iid"].is_number_integer());
    // A missing key reads as null here, which is how the expected entry marks an object without an
    // id.
    EXPECT_EQ(o.value("id", json()), e.id);
    EXPECT_EQ(o["name"], e.name);
    EXPECT_EQ(o["path"], e.path);
    EXPECT_EQ(o["kept"], false);
    EXPECT_EQ(o["layer"], e.layer);
    EXPECT_EQ(o["active"], e.active);
    EXPECT_TRUE(near(o["position"], e.position)) << o["position"];
    EXPECT_TRUE(near(o["rotation"], e.rotation)) << o["rotation"];
    EXPECT_TRUE(near(o["scale"], e.scale)) << o["scale"];
    std::vector<std::string> types;
    for (const json& c : o["components"]) types.push_back(c["component"]);
    EXPECT_EQ(types, e.components);
  }
  EXPECT_EQ(objects[0]["components"][0]["fields"]["hp"], 4);
  EXPECT_EQ(objects[2]["components"][0]["fields"]["hp"], 2) << "set replaces the root's field";

  // An object that writes nothing has the table's defaults.
  const json& blank = objects.back();
  // Keys without a default in the table are passed over, as there is nothing to compare them with.
  for (const ObjectKeyInfo& k : kObjectKeys)
    if (k.dumped && !k.defaultJson.empty()) {
      EXPECT_EQ(blank[std::string(k.name)], json::parse(k.defaultJson)) << k.name;
    }
}

}  // namespace
}  // namespace tl::test
