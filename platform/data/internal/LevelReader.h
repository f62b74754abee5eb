#pragma once
// Reads level-data JSON into the checked forms of ProjectData.h, checking it against the type
// descriptions: object and component keys, field names, value kinds, enumeration names,
// template and material names, event-list operations and their arguments. Every problem
// is reported, with its file and place, and what is wrong is left out, so that
// the rest can still be built and checked. What needs the built objects (ids, components
// that references name) is checked when building.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/internal/ObjectKeys.h"
#include "platform/data/internal/ProjectData.h"

namespace tl::data {

class LevelReader {
 public:
  LevelReader(const Project::Data& project, std::string file, std::vector<Diagnostic>& errors)
      : project_(&project), file_(std::move(file)), errors_(errors) {}
  // Without a project: template and material names are taken on trust (whoever uses the
  // values checks them against the project they meet).
  LevelReader(std::string file, std::vector<Diagnostic>& errors)
      : file_(std::move(file)), errors_(errors) {}

  void error(const std::string& place, std::string message);
  // An unknown name, with the known one it was likely meant to be; `key` names the
  // unknown key itself when the name is one (the pointer then ends at it).
  void unknown(const std::string& place, std::string message, const std::string& name,
               const std::vector<std::string>& known, const std::string& key = {});
  int errorCount() const { return errorCount_; }

  // A value of `kind`; false (after reporting) when it cannot be one.
  bool value(const nlohmann::json& j, const KindDesc& kind, const std::string& place,
             LevelValue& out);
  // One event-list entry, raised with arguments of kinds `eventArgs`.
  bool eventEntry(const nlohmann::json& j, const std::vector<const KindDesc*>& eventArgs,
                  const std::string& place, LevelEvent& out);
  // The written arguments of a call of `type`.`method`, against its overloads that take
  // that many (`sameCount`, not empty): the first overload they convert to, or nullptr
  // after reporting. With one such overload its own complaints are the clearest message.
  const OperationDesc* arguments(const nlohmann::json& args, const TypeDesc& type,
                                 const std::string& method,
                                 const std::vector<const OperationDesc*>& sameCount,
                                 const std::string& place, std::vector<LevelValue>& out);

  // The objects of one unit (a scene, or a template's root with its tree). Ids are
  // checked for uniqueness within the unit.
  std::vector<LevelObject> objects(const nlohmann::json& j, const std::string& place);
  // A template's root: places inside it start at `place`, without the root's name.
  std::optional<LevelObject> object(const nlohmann::json& j, const std::string& place);

 private:
  std::optional<LevelObject> objectAt(const nlohmann::json& j, const std::string& place,
                                      bool label);
  // One key of an object, that the object may write.
  void objectKey(const ObjectKeyInfo& key, const nlohmann::json& v, const std::string& place,
                 LevelObject& o);
  void components(const nlohmann::json& j, const std::string& place, LevelObject& o);
  void sets(const nlohmann::json& j, const std::string& place, LevelObject& o);
  // Fields of `type` (and "enabled") from an object's keys.
  void fields(const nlohmann::json& j, const TypeDesc& type, const std::string& place,
              std::vector<FieldSet>& out, std::optional<bool>& enabled, bool skipComponentKey);
  // The field's own bounds (FieldLimits), for a value already read as its kind.
  bool withinLimits(const FieldDesc& field, const nlohmann::json& j, const std::string& place);
  bool vector(const nlohmann::json& j, std::size_t n, bool integers, const std::string& place,
              const char* what, float* out);
  bool reference(const nlohmann::json& j, const char* key, const std::string& place,
                 LevelValue& out);
  void checkId(const std::string& id, const std::string& place);

  const Project::Data* project_ = nullptr;  // null: asset names are not checked
  std::string file_;
  std::vector<Diagnostic>& errors_;
  int errorCount_ = 0;
  std::map<std::string, std::string> ids_;  // id -> where it was first given
};

}  // namespace tl::data
