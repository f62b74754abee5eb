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
  EXPECT_EQ(gate["additionalProperties"], false);
  std::vector<std::string> properties;
  for (auto& [name, p] : gate["properties"].items()) properties.push_back(name);
  std::vector<std::string> expected{"component", "enabled"};
  for (const FieldDesc& f : DataGate::staticType().fields)
    if (f.levelData) expected.push_back(f.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(properties, expected) << "run-time state is not level data";
  EXPECT_EQ(gate["properties"]["_count"]["default"], 3);
  EXPECT_EQ(gate["properties"]["mode"]["$ref"], "#/$defs/enum_DataMode");
  EXPECT_EQ(defs["enum_DataMode"]["anyOf"][1]["enum"], json({"Walk", "Run", "Multipler", "fast"}));
  EXPECT_EQ(gate["properties"]["pair"]["maxItems"], 2);

  const json& names = defs["component"]["properties"]["component"]["enum"];
  EXPECT_NE(std::find(names.begin(), names.end(), "DataGate"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "Transform"), names.end());
  EXPECT_TRUE(
      defs["instance"]["properties"]["set"]["patternProperties"].contains("^([^/]+/)*DataGate$"));
}

}  // namespace
}  // namespace tl::test
