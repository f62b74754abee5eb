// Broken projects: each gives a clear error naming the file, the place and the problem.
#include "DataFixture.h"

namespace tl::test {
namespace {

// One project that must be refused. The paths are relative to the project folder, and expected is
// matched as a substring, so a case can pin the whole line, from "error:" on, or only the part it
// is about.
struct BrokenCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // path, text
  std::string expected;                                    // part of one error's text
};

// A project whose only scene file holds one object with these components.
BrokenCase gateCase(const char* name, const std::string& components, std::string expected) {
  // The components text is pasted unparsed between the array's brackets, so a case can hold values
  // that a JSON library could not build, such as integers past 64 bits. The object has the id "g"
  // so that a component can refer to its own object: {"ref": "g"} resolves, and the case then
  // fails on what it is meant to show and not on the reference.
  return {name,
          {{"project.json", R"({"scenes": ["scenes/main.json"]})"},
           {"scenes/main.json",
            R"({"objects": [{"id": "g", "name": "Gate", "components": [)" + components + "]}]}"}},
          std::move(expected)};
}

BrokenCase sceneCase(const char* name, const std::string& objects, std::string expected,
                     const std::string& templates = "{}") {
  // Here objects is the whole array, brackets included, and templates a whole JSON object, both
  // pasted as they are. Templates are written into project.json itself, so a fault inside one is
  // reported against project.json, while a fault in an object or in its "set" is reported against
  // scenes/main.json.
  return {name,
          {{"project.json",
            R"({"scenes": ["scenes/main.json"], "materials": {"Red": {"color": [1, 0, 0, 1]}},
                "templates": )" +
                templates + "}"},
           {"scenes/main.json", R"({"objects": )" + objects + "}"}},
          std::move(expected)};
}

BrokenCase projectCase(const char* name, const std::string& project, std::string expected) {
  // There is no scene file, so a case whose fault lies elsewhere lists one empty inline scene,
  // [{}]: without it the missing "scenes" would be a second error.
  return {name, {{"project.json", project}}, std::move(expected)};
}

std::string deepArray(int depth) {
  // deepArray(3) gives "[[[]]]". The brackets balance, so depth is the only thing wrong with the
  // text. The strings are made with parentheses because braces would pick the constructor that
  // takes a list of characters, and the result would be two characters and not a run of brackets.
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// The root carries a DataGate and its child "inner" has no components. In a "set", the key
// "DataGate" therefore addresses the root and "nope/DataGate" an object inside the template, so
// both kinds of key can be tried with one template.
const std::string kTemplateT = R"({"T": {"children": [{"id": "inner"}],
                                         "components": [{"component": "DataGate"}]}})";

// Each entry is one broken project with the text its error must contain. A message reads from the
// outside in: file, object by index and name, component by index and type, field, then list index
// and record field, as in DataGate.points[0].at. An object without a name is given by its index
// alone. The texts repeat names, bounds and orders from the descriptions in DataFixture.cpp, such
// as "it has Hit, Take, AddHits", so renaming or reordering a field, operation or enum entry there
// means changing them here too. Raw strings keep the JSON's quotes and backslashes readable.
std::vector<BrokenCase> brokenCases() {
  return {
      gateCase(
          "UnknownField", R"({"component": "DataGate", "_cout": 1})",
          R"(error: scenes/main.json: objects[0] "Gate" components[0] DataGate: unknown field "_cout")"),
      gateCase("UnknownType", R"({"component": "Nope"})",
               R"(objects[0] "Gate" components[0]: unknown component type "Nope")"),
      gateCase("NotAddable", R"({"component": "Transform"})",
               "Transform cannot be added in level data"),
      gateCase("RunTimeField", R"({"component": "DataGate", "hits": 3})",
               R"(field "hits" is run-time state, not level data)"),
      gateCase("WrongKind", R"({"component": "DataGate", "_count": "six"})",
               R"(DataGate._count: expected an integer, got "six")"),
      gateCase("IntForBool", R"({"component": "DataGate", "_fake": 1})",
               "DataGate._fake: expected true or false, got 1"),
      gateCase("FloatInIntegerVector", R"({"component": "DataGate", "cell": [1.5, 2]})",
               "DataGate.cell: expected an integer vector [x, y]"),
      gateCase("ColourOutOfRange", R"({"component": "DataGate", "tint": [2, 0, 0, 1]})",
               "DataGate.tint: colour components go from 0 to 1"),
      gateCase("UnknownEnumName", R"({"component": "DataGate", "mode": "Fly"})",
               R"(DataGate.mode: unknown DataMode "Fly" (one of Walk, Run, Multipler))"),
      gateCase("UnknownEnumNumber", R"({"component": "DataGate", "mode": 7})",
               "DataGate.mode: no DataMode has the number 7"),
      gateCase("LayerOutOfMask", R"({"component": "DataGate", "mask": [3, 40]})",
               "DataGate.mask: expected layers 0 to 31, got 40"),
      gateCase("FixedArraySize", R"({"component": "DataGate", "pair": [1, 2, 3]})",
               "DataGate.pair: expected 2 elements, got 3"),
      gateCase("RecordUnknownField", R"({"component": "DataGate", "point": {"weigth": 2}})",
               R"(DataGate.point: unknown field "weigth" of DataPoint)"),
      gateCase("ListElement", R"({"component": "DataGate", "points": [{"at": [0, 0]}]})",
               "DataGate.points[0].at: expected a vector [x, y, z], got an array of 2 elements"),
      gateCase("DanglingRef", R"({"component": "DataGate", "other": {"ref": "nobody"}})",
               R"(DataGate.other: no object with id "nobody")"),
      gateCase("RefToComponentMissing", R"({"component": "DataGate", "unit": {"ref": "g"}})",
               R"(DataGate.unit: object "g" has no DataUnit)"),
      gateCase("UnknownTemplateValue",
               R"({"component": "DataGate", "spawn": {"template": "Ghost"}})",
               R"(DataGate.spawn: unknown template "Ghost")"),
      gateCase("UnknownMaterial", R"({"component": "DataGate", "material": {"material": "Blue"}})",
               R"(DataGate.material: unknown material "Blue")"),
      gateCase(
          "UnknownOperation",
          R"({"component": "DataGate", "onHit": [{"target": {"ref": "g", "component": "DataGate"}, "method": "Hitt"}]})",
          R"(DataGate.onHit[0]: DataGate has no operation "Hitt" (it has Hit, Take, AddHits))"),
      gateCase(
          "WrongArgument",
          R"({"component": "DataGate", "onHit": [{"target": {"ref": "g", "component": "DataGate"}, "method": "Take", "args": ["x"]}]})",
          R"(DataGate.onHit[0] args[0]: expected a number, got "x")"),
      gateCase(
          "ArgumentCount",
          R"({"component": "DataGate", "onHit": [{"target": {"ref": "g", "component": "DataGate"}, "method": "Take", "args": []}]})",
          "DataGate.Take takes (float), got 0 arguments"),
      gateCase(
          "EventArgumentsDoNotFit",
          R"({"component": "DataGate", "onChange": [{"target": {"ref": "g", "component": "DataGate"}, "method": "AddHits"}]})",
          R"(DataGate.AddHits takes (int, bool), not the event's arguments (float); give "args")"),
      gateCase("EventTargetWithoutComponent",
               R"({"component": "DataGate", "onHit": [{"target": {"ref": "g"}, "method": "Hit"}]})",
               R"(target needs "component")"),
      gateCase(
          "EventTargetMissing",
          R"({"component": "DataGate", "onHit": [{"target": {"ref": "x", "component": "DataGate"}, "method": "Hit"}]})",
          R"(DataGate.onHit[0]: no object with id "x")"),
      gateCase("IntBeyondItsType", R"({"component": "DataGate", "_count": 4294967295})",
               "DataGate._count: out of range: expected an integer from -2147483648 to 2147483647, "
               "got 4294967295"),
      gateCase("IntBelowItsType", R"({"component": "DataGate", "_count": -2147483649})",
               "DataGate._count: out of range: expected an integer from -2147483648 to "
               "2147483647, got -2147483649"),
      gateCase("UnsignedNegative", R"({"component": "DataBounds", "flags": -1})",
               "DataBounds.flags: out of range: expected an integer from 0 to 4294967295, got -1"),
      gateCase("Int64BeyondItsType", R"({"component": "DataBounds", "stamp": 9223372036854775808})",
               "DataBounds.stamp: out of range: expected an integer from -9223372036854775808 to "
               "9223372036854775807, got 9223372036854775808"),
      gateCase("IntegerPast64Bits", R"({"component": "DataGate", "_count": 18446744073709551616})",
               "DataGate._count: out of range: expected an integer from -2147483648 to "
               "2147483647, got 1.8446744073709552e+19"),
      gateCase("FloatBeyondFloats", R"({"component": "DataGate", "speed": 1e39})",
               "DataGate.speed: out of range: expected a number within the float range "
               "(±3.4028235e+38), got 1e+39"),
      gateCase("VectorBeyondFloats", R"({"component": "DataGate", "offset": [0, -1e308, 1e308]})",
               "DataGate.offset: out of range: expected a number within the float range"),
      gateCase("IntegerVectorBeyondInts", R"({"component": "DataGate", "cell": [2147483648, 0]})",
               "DataGate.cell: out of range: expected integers from -2147483648 to 2147483647, "
               "got 2147483648"),
      gateCase("IntFieldOutsideItsRange", R"({"component": "DataBounds", "lane": 3})",
               "DataBounds.lane: out of range: expected an integer from 0 to 2, got 3"),
      gateCase("PositiveFieldZero", R"({"component": "DataBounds", "spacing": 0})",
               "DataBounds.spacing: out of range: expected a number above 0, got 0"),
      gateCase("PositiveFieldNegative", R"({"component": "DataBounds", "spacing": -0.5})",
               "DataBounds.spacing: out of range: expected a number above 0, got -0.5"),
      gateCase("ListTooShort", R"({"component": "DataBounds", "steps": [1]})",
               "DataBounds.steps: expected at least 2 elements, got 1"),
      gateCase(
          "ArgumentBeyondItsType",
          R"({"component": "DataGate", "onHit": [{"target": {"ref": "g", "component": "DataGate"}, "method": "AddHits", "args": [4294967295, true]}]})",
          "DataGate.onHit[0] args[0]: out of range: expected an integer from -2147483648 to "
          "2147483647, got 4294967295"),
      sceneCase("SetOutsideItsRange",
                R"([{"template": "B", "set": {"DataBounds": {"spacing": 0}}}])",
                R"(objects[0] set["DataBounds"].spacing: out of range: expected a number above 0)",
                R"({"B": {"components": [{"component": "DataBounds"}]}})"),
      gateCase("TooDeep", R"({"component": "DataGate", "_count": )" + deepArray(300) + "}",
               "scenes/main.json: malformed JSON: nested deeper than 200 levels"),
      sceneCase("UnknownObjectKey", R"([{"colour": 1}])", R"(objects[0]: unknown key "colour")"),
      sceneCase("LayerRange", R"([{"name": "A", "layer": 32}])",
                R"(objects[0] "A": "layer" must be an integer from 0 to 31, got 32)"),
      sceneCase("IdTwice", R"([{"id": "a"}, {"children": [{"id": "a"}]}])",
                R"(objects[1] children[0] "a": id "a" is used twice (first at objects[0] "a"))"),
      sceneCase("IdWithSlash", R"([{"id": "a/b"}])", R"("id" cannot contain '/')"),
      sceneCase("UnknownTemplate", R"([{"template": "Ghost"}])",
                R"(objects[0]: unknown template "Ghost")"),
      sceneCase("InstanceWithComponents", R"([{"template": "T", "components": []}])",
                R"(a template instance cannot have "components")", kTemplateT),
      sceneCase("SetUnknownInnerId",
                R"([{"template": "T", "set": {"nope/DataGate": {"_count": 1}}}])",
                R"(objects[0] set["nope/DataGate"]: template "T" has no object with id "nope")",
                kTemplateT),
      sceneCase("SetMissingComponent", R"([{"template": "T", "set": {"DataUnit": {"hp": 1}}}])",
                R"(set["DataUnit"]: the root of template "T" has no DataUnit)", kTemplateT),
      sceneCase("SetWrongKind", R"([{"template": "T", "set": {"DataGate": {"_count": true}}}])",
                R"(objects[0] set["DataGate"]._count: expected an integer, got true)", kTemplateT),
      sceneCase(
          "TemplateRefersToScene", R"([{"id": "sceneObj"}, {"template": "T"}])",
          R"(error: project.json: templates "T" components[0] DataGate.other: no object with id "sceneObj" in template "T")",
          R"({"T": {"components": [{"component": "DataGate", "other": {"ref": "sceneObj"}}]}})"),
      sceneCase("TemplateCycle", R"([{"template": "A"}])",
                R"(template "A" contains itself: A -> B -> A)",
                R"({"A": {"children": [{"template": "B"}]}, "B": {"template": "A"}})"),
      sceneCase("TemplateContainsItself", R"([])",
                R"(template "Loop" contains itself: Loop -> Loop)",
                R"({"Loop": {"children": [{"children": [{"template": "Loop"}]}]}})"),
      // Escaped, so that the error stays on one line.
      sceneCase("TemplateCycleNameWithLineBreak", R"([])",
                R"(template "L\nL" contains itself: L\nL -> L\nL)",
                R"({"L\nL": {"template": "L\nL"}})"),
      projectCase("NoScenes", "{}", R"(error: project.json: missing "scenes")"),
      projectCase("UnknownProjectKey", R"({"scenes": [{}], "scene": []})",
                  R"(unknown key "scene" of a project)"),
      projectCase("MissingFile", R"({"scenes": ["scenes/none.json"]})",
                  R"(error: project.json: scenes[0]: file "scenes/none.json" not found)"),
      projectCase("MissingTemplateFile",
                  R"({"scenes": [{}], "templates": {"U": "templates/u.json"}})",
                  R"(error: project.json: templates "U": file "templates/u.json" not found)"),
      projectCase("MalformedJson", "{\n  \"scenes\": [,]\n}",
                  "error: project.json: line 2 column 14: malformed JSON"),
      projectCase("NumberTooLarge", R"({"scenes": [{}], "settings": {"fixedDeltaTime": 1e999}})",
                  "error: project.json: malformed JSON: number overflow"),
      projectCase(
          "ClimbsOut", R"({"scenes": ["scenes/../../outside.json"]})",
          R"(scenes[0]: path "scenes/../../outside.json" leads outside the project folder)"),
      projectCase("AbsolutePath", R"({"scenes": ["/etc/hostname"]})",
                  R"(path "/etc/hostname" is absolute)"),
      projectCase(
          "FixedStepZero", R"({"scenes": [{}], "settings": {"fixedDeltaTime": 0}})",
          "error: project.json: settings fixedDeltaTime: expected seconds from 0.0001 to 1, got 0"),
      projectCase(
          "MaximumBelowFixed",
          R"({"scenes": [{}], "settings": {"fixedDeltaTime": 0.05, "maximumDeltaTime": 0.01}})",
          "settings maximumDeltaTime: must be at least fixedDeltaTime"),
      projectCase(
          "LayerPair",
          R"({"scenes": [{}], "settings": {"layerCollisions": {"ignore": [[3, 40]]}}})",
          "settings layerCollisions ignore[0]: expected a pair of layers [a, b], each 0 to 31"),
      projectCase("UnknownSetting", R"({"scenes": [{}], "settings": {"gravityy": [0, 0, 0]}})",
                  R"(unknown setting "gravityy")"),
      projectCase("GravityBeyondFloats",
                  R"({"scenes": [{}], "settings": {"gravity": [0, -1e308, 1e308]}})",
                  "error: project.json: settings gravity[1]: out of range: expected a number "
                  "within the float range"),
      projectCase("GravityTooStrong", R"({"scenes": [{}], "settings": {"gravity": [0, -2e6, 0]}})",
                  "settings gravity[1]: out of range: expected a number between -1000000 and "
                  "1000000, got -2000000.0"),
      projectCase(
          "MaterialFloatBeyondFloats",
          R"({"scenes": [{}], "materials": {"M": {"floats": {"_Glossiness": 1e300}}}})",
          R"(float property "_Glossiness": out of range: expected a number within the float range)"),
      projectCase("UnknownShader", R"({"scenes": [{}], "materials": {"M": {"shader": "Toon"}}})",
                  R"(materials "M": unknown shader "Toon")"),
  };
}

// Adds nothing to the base class; it only gives the parameterised test below a suite of its own,
// to be instantiated with the table.
class BrokenProject : public ::testing::TestWithParam<BrokenCase> {};

// Runs once for each entry of brokenCases(). The files are written just before the load, into a
// folder that belongs to this run alone, so the cases can run in any order or side by side.
TEST_P(BrokenProject, IsRefusedWithItsMessage) {
  const BrokenCase& c = GetParam();
  ProjectDir dir;
  for (auto& [path, text] : c.files) dir.write(path, text);
  Loaded l = load(dir);
  // An error has to leave no project at all, not one with the bad parts skipped. This check
  // doesn't end the test when it fails, so the message is still compared and both results are
  // shown.
  EXPECT_EQ(l.project, nullptr);
  // One match among the errors is enough, and further errors are allowed here; the exact number is
  // checked in ReportsEveryProblemOfTheProjectTogether. On failure the whole list is printed,
  // which shows whether the wording or the place is off.
  EXPECT_TRUE(l.has(c.expected)) << "expected: " << c.expected << "\ngot:\n" << l.allErrors();
}

// The case name becomes part of the test name. GoogleTest needs such names to be unique and made
// of letters, digits and underscores, so a new case can't reuse a name or put spaces or dashes in
// it.
INSTANTIATE_TEST_SUITE_P(Loader, BrokenProject, ::testing::ValuesIn(brokenCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Five faults in three files, all found by one load: a bad setting must not stop the scenes from
// being read, nor a missing scene file the templates. The author of a project then sees the whole
// list at once and not one error for each attempt.
TEST(Loader, ReportsEveryProblemOfTheProjectTogether) {
  ProjectDir dir;
  dir.write("project.json", R"({"settings": {"fixedDeltaTime": -1},
    "scenes": ["scenes/main.json", "scenes/missing.json"],
    "templates": {"U": "templates/u.json"}})");
  // Two of the faults sit in one component, so after the unknown "_cout" the loader has to go on
  // to the reference "zz". The second object uses template "U", whose own file is faulty.
  dir.write("scenes/main.json", R"({"objects": [
    {"name": "A", "components": [{"component": "DataGate", "_cout": 1, "other": {"ref": "zz"}}]},
    {"template": "U"}]})");
  dir.write("templates/u.json", R"({"components": [{"component": "Nope"}]})");
  Loaded l = load(dir);
  // Stops here if a project came back, since the texts and the count below would then say nothing
  // useful.
  ASSERT_EQ(l.project, nullptr);
  for (const char* expected :
       {"project.json: settings fixedDeltaTime",
        R"(scenes[1]: file "scenes/missing.json" not found)",
        R"(scenes/main.json: objects[0] "A" components[0] DataGate: unknown field "_cout")",
        R"(scenes/main.json: objects[0] "A" components[0] DataGate.other: no object with id "zz")",
        R"(templates/u.json: components[0]: unknown component type "Nope")"})
    EXPECT_TRUE(l.has(expected)) << expected << "\ngot:\n" << l.allErrors();
  // The exact count rules out follow-on errors. The use of "U" in the scene must not be reported
  // as an unknown template: "U" is listed, and its one fault is already reported against
  // templates/u.json.
  EXPECT_EQ(l.errors.size(), 5u) << l.allErrors();
}

TEST(Loader, RefusesASymbolicLinkOutOfTheFolder) {
  // Two separate folders, so that the link leads out of the project and still points to a file
  // that exists.
  ProjectDir outside, dir;
  // The target is a valid scene, so the load can fail only because of where the file is, not
  // because of what it holds or because it is missing.
  outside.write("scene.json", R"({"objects": []})");
  dir.write("project.json", R"({"scenes": ["scenes/link.json"]})");
  // The link is not made through write(), which would create the folder on the way, and
  // create_symlink throws if the folder isn't there.
  std::filesystem::create_directories(dir.path() / "scenes");
  // The path in project.json has no ".." and isn't absolute, so its text alone gives nothing away.
  // The loader has to resolve the link before it compares the place with the project folder.
  std::filesystem::create_symlink(outside.path() / "scene.json", dir.path() / "scenes/link.json");
  Loaded l = load(dir);
  EXPECT_EQ(l.project, nullptr);
  // The message gives the path as it stands in project.json, which is what its author can look
  // for, and not the place the link leads to.
  EXPECT_TRUE(l.has(R"(scenes[0]: path "scenes/link.json" leads outside the project folder)"))
      << l.allErrors();
}

TEST(Loader, AFolderWithoutProjectFileIsAnError) {
  // The constructor has already created the folder, so it exists and is empty: what is missing is
  // project.json and not the folder.
  ProjectDir dir;
  Loaded l = load(dir);
  EXPECT_EQ(l.project, nullptr);
  // Reported like any other problem, as an entry in the error list with a null project, so a
  // caller needs no separate handling for a folder that holds no project.
  EXPECT_TRUE(l.has("error: project.json: file not found")) << l.allErrors();
}

}  // namespace
}  // namespace tl::test
