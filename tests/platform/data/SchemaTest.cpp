// The schema is made from the type descriptions: level-data fields only, nothing else.
#include "DataFixture.h"

namespace tl::test {
namespace {

using nlohmann::json;

TEST(Schema, DescribesEachComponentFromItsTypeDescription) {
  const json schema = projectSchema();
  EXPECT_EQ(schema["$schema"], "https://json-schema.org/draft/2020-12/schema");
  const json& defs = schema["$defs"];
  for (const char* def : {"project", "scene", "object", "template", "material", "settings"})
    EXPECT_TRUE(defs.contains(def)) << def;

  const json& gate = defs["component_DataGate"];
  // With no additional properties allowed, a validator rejects a misspelt key, so the property
  // list compared below has to be complete.
  EXPECT_EQ(gate["additionalProperties"], false);
  std::vector<std::string> properties;
  for (auto& [name, p] : gate["properties"].items()) properties.push_back(name);
  // These two keys are in the schema without being in the type's field list, so they are added by
  // hand.
  std::vector<std::string> expected{"component", "enabled"};
  for (const FieldDesc& f : DataGate::staticType().fields)
    if (f.levelData) expected.push_back(f.name);
  // A json object of this library iterates its keys in sorted order, so the expected names,
  // gathered in field order, are sorted to match.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(properties, expected) << "run-time state is not level data";
  EXPECT_EQ(gate["properties"]["_count"]["default"], 3);
  EXPECT_EQ(gate["properties"]["mode"]["$ref"], "#/$defs/enum_DataMode");
  // The second alternative lists the accepted names; fast is an extra one beside the three
  // enumerators, explained in the next test as the same as Run.
  EXPECT_EQ(defs["enum_DataMode"]["anyOf"][1]["enum"], json({"Walk", "Run", "Multipler", "fast"}));
  EXPECT_EQ(gate["properties"]["pair"]["maxItems"], 2);

  const json& names = defs["component"]["properties"]["component"]["enum"];
  EXPECT_NE(std::find(names.begin(), names.end(), "DataGate"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "Transform"), names.end());
  // The key is itself a pattern: it matches DataGate alone or after a path, as in a/b/DataGate,
  // but not MyDataGate.
  EXPECT_TRUE(
      defs["instance"]["properties"]["set"]["patternProperties"].contains("^([^/]+/)*DataGate$"));
}

// What editors show: the field's one line with its unit, kind and default, in plain text
// and in Markdown; each value of an enumeration explained; a snippet per component type.
TEST(Schema, ExplainsEachFieldAndOffersASnippet) {
  const json schema = projectSchema();
  EXPECT_EQ(schema["$id"], "urn:troopline:project");
  const json& defs = schema["$defs"];
  const json& speed = defs["component_DataGate"]["properties"]["speed"];
  const float defaultSpeed = DataGate().speed;
  EXPECT_EQ(speed["default"], defaultSpeed);
  const std::string text = speed["description"];
  // Searching backwards from position 0 can only match at the start, so a result of 0 means
  // "starts with"; the digits of the default are left unchecked.
  EXPECT_EQ(text.rfind("how fast it moves, in m/s; float; default ", 0), 0u) << text;
  EXPECT_EQ(speed["markdownDescription"].get<std::string>().rfind(
                "how fast it moves, in m/s\n\n`float` · default `", 0),
            0u)
      << speed["markdownDescription"];
  // A field without a line of its own still tells its kind; bounds come after the kind.
  EXPECT_EQ(
      defs["component_DataBounds"]["properties"]["spacing"]["description"].get<std::string>().rfind(
          "float, above 0", 0),
      0u);
  EXPECT_EQ(
      defs["component_DataGate"]["properties"]["mask"]["description"].get<std::string>().rfind(
          "layers it reacts to; LayerMask", 0),
      0u);

  const json& mode = defs["enum_DataMode"];
  EXPECT_EQ(mode["anyOf"][0]["enum"], json({0, 1, 2}));
  EXPECT_EQ(mode["anyOf"][0]["enumDescriptions"], json({"Walk: at a walk", "Run", "Multipler"}));
  // Each description belongs to the value at the same index of the enum array, so this list has
  // four entries, one of them for fast, while the numeric one has three.
  EXPECT_EQ(mode["anyOf"][1]["enumDescriptions"],
            json({"0: at a walk", "1", "2", "the same as Run"}));

  const json& snippets = defs["component"]["defaultSnippets"];
  const auto gate = std::find_if(snippets.begin(), snippets.end(),
                                 [](const json& s) { return s["label"] == "DataGate"; });
  // Stops the test when no snippet was found, since the iterator is dereferenced next.
  ASSERT_NE(gate, snippets.end());
  EXPECT_EQ((*gate)["description"], "a test component with a field of every kind");
  const std::string body = (*gate)["bodyText"];
  EXPECT_EQ(body.rfind("{\n  \"component\": \"DataGate\",\n  \"_count\": 3,", 0), 0u)
      << "the type first, then the fields in their order: " << body;
  EXPECT_NE(body.find("\"speed\": 2.5"), std::string::npos) << "the example replaces the default";
  EXPECT_EQ(body.find("\"other\""), std::string::npos) << "references are the level's to fill in";
  // The literal is a backslash and a brace: a bare closing brace could end a placeholder in
  // snippet syntax.
  EXPECT_NE(body.find("\\}"), std::string::npos) << "snippet text escapes its braces";
}

}  // namespace
}  // namespace tl::test
