#pragma once
// Input scripts: the finger and the keys of a run without a person.
//
//   { "actions": [
//     { "at": 0.5, "slider": "slider", "to": 0.3, "over": 0.2 },
//     { "at": 1.0, "release": "slider" },
//     { "at": 2.0, "click": "nextButton" },
//     { "at": 3.0, "key": "Escape", "hold": 0.1 },
//     { "at": 4.0, "call": { "target": { "ref": "levels", "component": "LevelManagement" },
//                            "method": "NextLevel" } } ] }
//
// An action starts in the first frame whose start time is at or past its "at"; actions of
// the same frame run in the order of "at", then of the file. Object ids are looked up in
// the scene loaded at that moment; an id that names nothing then is reported as a warning
// in the debug log and the action is skipped.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Object.h"
#include "platform/data/Project.h"

namespace tl {

class World;
class Slider;

struct InputAction {
  enum class Kind { Slider, Release, Click, Key, Call };
  Kind kind = Kind::Click;
  int index = 0;       // position in the file's "actions"
  double at = 0;       // game seconds
  std::string target;  // the object id (slider, release, click) or the key's name
  float to = 0;        // slider: the value dragged to
  double over = 0;     // slider: seconds the drag lasts; 0 is a single change
  double hold = 0;     // key: seconds the key stays down
  std::shared_ptr<const nlohmann::json> call;  // call: the event-list entry
};

struct InputScript {
  std::vector<InputAction> actions;  // in file order

  // Checks the whole structure and reports every problem, naming `file` and the place.
  // With `project`, the templates and materials that call arguments name are checked too.
  static std::optional<InputScript> parse(const nlohmann::json& document, const std::string& file,
                                          std::vector<Diagnostic>& errors,
                                          const Project* project = nullptr);
  // Reads and parses a file; `file` is the name the messages use.
  static std::optional<InputScript> load(const std::filesystem::path& path, const std::string& file,
                                         std::vector<Diagnostic>& errors,
                                         const Project* project = nullptr);
};

// The JSON Schema (draft 2020-12) of input scripts.
nlohmann::json inputScriptSchema();

// Plays a script into a world, frame by frame.
class InputPlayer {
 public:
  InputPlayer(InputScript script, double fps);
  ~InputPlayer();
  InputPlayer(const InputPlayer&) = delete;
  InputPlayer& operator=(const InputPlayer&) = delete;

  // The input of frame `frame` (starting at frame / fps): keys whose hold has passed go
  // up, running drags take their next step, then the actions that fall due start.
  void beginFrame(int frame, World& world, Project& project);
  // The first frame in which an action starting at `at` runs.
  static std::int64_t startFrame(double at, double fps);

 private:
  struct Drag {
    Ref<Slider> slider;
    float from = 0, to = 0;
    std::int64_t firstFrame = 0, steps = 1;
  };
  struct HeldKey {
    std::string key;
    std::int64_t upFrame = 0;
  };
  void start(const InputAction& action, int frame, World& world, Project& project);
  // Sets the drag's value for this frame; true once it has reached its end.
  static bool stepDrag(Drag& drag, int frame);
  void stepDrags(int frame);

  std::vector<InputAction> actions_;  // in starting order
  std::vector<std::int64_t> starts_;  // the start frame of each action
  std::size_t next_ = 0;
  double fps_;
  std::vector<Drag> drags_;
  std::vector<HeldKey> keys_;
};

}  // namespace tl
