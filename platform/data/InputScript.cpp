/*
 * Turns a JSON input script into actions and plays them into a running world. Loading goes from
 * file to JSON to parseAction, with a Checker adding problems to the caller's list; a single
 * problem withholds the whole script. InputPlayer sorts the actions by time and turns each start
 * into a frame number. After that beginFrame, called with rising frame numbers, does the work,
 * while running drags and held keys stay in the player between calls. Objects are looked up only
 * when an action starts, so a missing one is a logged warning and not a load error.
 */
#include "platform/data/InputScript.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeDesc.h"
#include "platform/core/World.h"
#include "platform/data/internal/KindText.h"
#include "platform/data/internal/LevelReader.h"
#include "platform/data/internal/Locate.h"
#include "platform/data/internal/ProjectFiles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace tl {

using nlohmann::json;

namespace {

// Frame numbers far past any run: an action that never comes due.
constexpr double kNever = 1e15;

// Rounds up to whole frames, so nothing starts before its time: at 60 fps, 0.5 s gives
// ceil(29.999999) = 30 and 0.51 s gives ceil(30.599999) = 31.
std::int64_t framesFor(double seconds, double fps) {
  // A little slack so that a time that is a whole number of frames in decimal (0.1 s at
  // 60 fps) is not pushed one frame late by binary rounding.
  const double frames = std::ceil(seconds * fps - 1e-6);
  // Converting a double that does not fit into int64 is undefined, so large values are capped
  // first. The negated comparison also catches NaN, which would slip through `frames >= kNever`.
  if (!(frames < kNever)) return static_cast<std::int64_t>(kNever);
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(frames));
}

// Checks the pieces of one script and remembers whether any failed. A getter returns nullopt both
// for an optional key that is absent and for a bad value it has just reported; ok() tells the two
// apart for the script as a whole. The errors list belongs to the caller and must outlive the
// checker.
class Checker {
 public:
  Checker(std::string file, std::vector<Diagnostic>& errors, const Project* project)
      : file_(std::move(file)), errors_(errors), project_(project) {}

  // Problems have to go through here, not straight into the list, or ok() stays true and parse
  // returns a faulty script.
  void error(const std::string& place, const std::string& message) {
    errors_.push_back(Diagnostic{file_, place, message});
    ok_ = false;
  }
  bool ok() const { return ok_; }

  std::optional<double> number(const json& a, const char* key, const std::string& place,
                               bool required) {
    auto it = a.find(key);
    if (it == a.end()) {
      if (required) error(place, fmt::format("missing \"{}\"", key));
      return std::nullopt;
    }
    if (!it->is_number()) {
      error(place, fmt::format("\"{}\" must be a number", key));
      return std::nullopt;
    }
    return it->get<double>();
  }

  std::optional<double> time(const json& a, const char* key, const std::string& place,
                             bool required) {
    auto v = number(a, key, place, required);
    // An absent optional key passes through as nullopt without a report; number() has already
    // reported a missing required one.
    if (v && *v < 0) {
      error(place, fmt::format("\"{}\" must not be negative", key));
      return std::nullopt;
    }
    return v;
  }

  std::optional<std::string> name(const json& a, const char* key, const std::string& place) {
    // at() throws when the key is absent, so callers must know it is there. parseAction does: it
    // asks only for the key by which it recognised the kind.
    const json& v = a.at(key);
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
      error(place, fmt::format("\"{}\" must be a non-empty string", key));
      return std::nullopt;
    }
    return v.get<std::string>();
  }

  void onlyKeys(const json& object, std::initializer_list<const char*> allowed,
                const std::string& place, const std::string& what) {
    // Reports each unknown key and goes on. `what` ends the message, as in: unknown key "to" in a
    // "click" action.
    for (auto it = object.begin(); it != object.end(); ++it) {
      const bool known =
          std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
      if (!known) error(place, fmt::format("unknown key \"{}\"{}", it.key(), what));
    }
  }

  // The shape of an event-list entry. Whether its target object exists is only known in
  // the scene that is loaded when it runs; a named component type and its operation are
  // checked here, as event lists in level data are.
  void callEntry(const json& call, const std::string& place) {
    if (!call.is_object()) {
      error(place, "\"call\" must be an object with \"target\" and \"method\"");
      return;
    }
    onlyKeys(call, {"target", "method", "args"}, place, " in \"call\"");
    auto target = call.find("target");
    if (target == call.end()) {
      error(place, "\"call\" is missing \"target\"");
    } else if (!target->is_object()) {
      error(place, "\"call\" \"target\" must be an object like {\"ref\": \"id\"}");
    } else {
      onlyKeys(*target, {"ref", "component"}, place, " in \"call\" \"target\"");
      auto ref = target->find("ref");
      // The order of the tests matters: get_ref throws on a value that is not a string, so
      // is_string must come first.
      if (ref == target->end() || !ref->is_string() || ref->get_ref<const std::string&>().empty())
        error(place, "\"call\" \"target\" needs \"ref\": a non-empty object id");
      auto component = target->find("component");
      if (component != target->end() && !component->is_string())
        error(place, "\"call\" \"target\" \"component\" must be a string");
    }
    auto method = call.find("method");
    if (method == call.end() || !method->is_string() ||
        method->get_ref<const std::string&>().empty())
      error(place, "\"call\" needs \"method\": a non-empty string");
    auto args = call.find("args");
    if (args != call.end() && !args->is_array()) error(place, "\"call\" \"args\" must be a list");
    // The operation is looked up only once target and method have usable types. Arguments that are
    // absent or not a list go on as null, which counts as an empty list.
    if (target != call.end() && target->is_object() && method != call.end() && method->is_string())
      checkOperation(*target, method->get<std::string>(),
                     args != call.end() && args->is_array() ? &*args : nullptr, place);
  }

  void checkOperation(const json& target, const std::string& method, const json* args,
                      const std::string& place) {
    auto component = target.find("component");
    // Without a component type there is nothing to look the operation up in, so the entry is
    // accepted as far as its shape goes.
    if (component == target.end() || !component->is_string()) return;
    const std::string& typeName = component->get_ref<const std::string&>();
    const TypeDesc* type = TypeRegistry::instance().find(typeName);
    if (!type) {
      error(place, fmt::format("\"call\": unknown component type \"{}\"", typeName));
      return;
    }
    const auto ops = type->operationsNamed(method);
    if (ops.empty()) {
      error(place, fmt::format("\"call\": {} has no operation \"{}\"", typeName, method));
      return;
    }
    // Needs a name of its own because `written` is a reference and must not outlive what it refers
    // to.
    const json noArgs = json::array();
    const json& written = args ? *args : noArgs;
    // Overloads are first narrowed by argument count, which allows a message about the count
    // alone; the reader then deals with the kinds among those that are left.
    std::vector<const OperationDesc*> sameCount;
    for (const OperationDesc* op : ops)
      if (op->args.size() == written.size()) sameCount.push_back(op);
    if (sameCount.empty()) {
      error(place, fmt::format("\"call\": {}.{} takes no form with {} argument{}", typeName, method,
                               written.size(), written.size() == 1 ? "" : "s"));
      return;
    }
    // The arguments' kinds (and, with the project at hand, the templates and materials they
    // name) are checked as level data's event lists are.
    std::vector<Diagnostic> found;
    // The reader writes into `found`, not into the checker's list. Its problems are then passed on
    // through error(), which clears ok() and uses the checker's file name.
    auto reader = project_ ? data::LevelReader(project_->data(), file_, found)
                           : data::LevelReader(file_, found);
    std::vector<data::LevelValue> converted;
    if (!reader.arguments(written, *type, method, sameCount, place + " call", converted))
      for (const Diagnostic& d : found) error(d.place, d.message);
  }

 private:
  std::string file_;
  std::vector<Diagnostic>& errors_;
  const Project* project_;
  bool ok_ = true;
};

// Reads one action, reporting as many of its problems as it can. A returned action is not proof
// that it was valid: a bad optional value falls back to 0, and parse drops the whole script
// because ok() is false.
std::optional<InputAction> parseAction(const json& a, int index, Checker& check) {
  const std::string place = fmt::format("actions[{}]", index);
  if (!a.is_object()) {
    check.error(place, "an action must be an object");
    return std::nullopt;
  }
  struct KindKey {
    const char* key;
    InputAction::Kind kind;
  };
  static const KindKey kinds[] = {{"slider", InputAction::Kind::Slider},
                                  {"release", InputAction::Kind::Release},
                                  {"click", InputAction::Kind::Click},
                                  {"key", InputAction::Kind::Key},
                                  {"call", InputAction::Kind::Call}};
  std::vector<const KindKey*> found;
  for (const KindKey& k : kinds)
    if (a.contains(k.key)) found.push_back(&k);
  // Exactly one kind key must be present. With three of them the message still names two, the
  // first two in the order of the table.
  if (found.size() != 1) {
    check.error(place, found.empty()
                           ? "an action needs one of \"slider\", \"release\", \"click\", "
                             "\"key\" or \"call\""
                           : fmt::format("an action does one thing: \"{}\" and \"{}\" together",
                                         found[0]->key, found[1]->key));
    return std::nullopt;
  }
  InputAction action;
  action.kind = found[0]->kind;
  action.index = index;
  const std::string what = fmt::format(" in a \"{}\" action", found[0]->key);
  // A bad or missing "at" is acted on only after the switch, so the problems of the kind's own
  // keys are reported in the same run.
  auto at = check.time(a, "at", place, true);
  switch (action.kind) {
    case InputAction::Kind::Slider: {
      check.onlyKeys(a, {"at", "slider", "to", "over"}, place, what);
      auto target = check.name(a, "slider", place);
      auto to = check.number(a, "to", place, true);
      // The value is stored as a float, and converting a double beyond its range is undefined.
      // 1e39 is refused here, 3e38 passes; after the reset the action leaves by the same exit as
      // one without "to".
      if (to && std::abs(*to) > FLT_MAX) {
        check.error(place, "\"to\" is " + data::outOfRange(data::floatRange(), a.at("to")));
        to.reset();
      }
      auto over = check.time(a, "over", place, false);
      if (!target || !to) return std::nullopt;
      action.target = *target;
      action.to = static_cast<float>(*to);
      action.over = over.value_or(0);
      break;
    }
    case InputAction::Kind::Release:
    case InputAction::Kind::Click: {
      check.onlyKeys(a, {"at", found[0]->key}, place, what);
      auto target = check.name(a, found[0]->key, place);
      if (!target) return std::nullopt;
      action.target = *target;
      break;
    }
    case InputAction::Kind::Key: {
      check.onlyKeys(a, {"at", "key", "hold"}, place, what);
      auto key = check.name(a, "key", place);
      auto hold = check.time(a, "hold", place, false);
      if (!key) return std::nullopt;
      action.target = *key;
      action.hold = hold.value_or(0);
      break;
    }
    case InputAction::Kind::Call: {
      check.onlyKeys(a, {"at", "call"}, place, what);
      check.callEntry(a.at("call"), place);
      // Keeps a copy of the entry, since the document is gone once load returns while the action
      // lives on in the player. Copies of the action share this one entry.
      action.call = std::make_shared<const json>(a.at("call"));
      break;
    }
  }
  if (!at) return std::nullopt;
  action.at = *at;
  return action;
}

}  // namespace

std::optional<InputScript> InputScript::parse(const json& document, const std::string& file,
                                              std::vector<Diagnostic>& errors,
                                              const Project* project) {
  Checker check(file, errors, project);
  if (!document.is_object()) {
    check.error("", "an input script is an object with \"actions\"");
    return std::nullopt;
  }
  // "$schema" lets an editor find the schema of the file, as in level files.
  check.onlyKeys(document, {"actions", "$schema"}, "", "");
  auto actions = document.find("actions");
  if (actions == document.end() || !actions->is_array()) {
    check.error("", "\"actions\" must be a list of actions");
    return std::nullopt;
  }
  InputScript script;
  // Goes on after a failed action so that one run reports the problems of all of them; `i` is the
  // position in the file, which messages and log lines quote.
  for (std::size_t i = 0; i < actions->size(); ++i)
    if (auto a = parseAction((*actions)[i], static_cast<int>(i), check))
      script.actions.push_back(std::move(*a));
  if (!check.ok()) return std::nullopt;
  return script;
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& path,
                                             const std::string& file,
                                             std::vector<Diagnostic>& errors,
                                             const Project* project) {
  // With an error_code these calls report failure by their result and do not throw, so an
  // unreachable path also ends as a diagnostic.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    errors.push_back(
        Diagnostic{file, "", std::filesystem::exists(path, ec) ? "not a file" : "no such file"});
    return std::nullopt;
  }
  if (std::filesystem::file_size(path, ec) > data::kMaxFileBytes) {
    errors.push_back(Diagnostic{file, "", "the file is too large for an input script"});
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(Diagnostic{file, "", "cannot read the file"});
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The caller's list may already hold problems of other files. Only those added from here on are
  // located in this text.
  const std::size_t before = errors.size();
  auto document = data::parseJson(text.str(), file, errors);
  auto script = document ? parse(*document, file, errors, project) : std::nullopt;
  for (std::size_t i = before; i < errors.size(); ++i) data::locateIn(errors[i], text.str());
  return script;
}

// ---- playing ------------------------------------------------------------------------------

InputPlayer::InputPlayer(InputScript script, double fps) : fps_(fps) {
  actions_ = std::move(script.actions);
  // A stable sort keeps file order among actions with equal "at". Sorting must come before starts_
  // is filled, since starts_[i] belongs to actions_[i], and it makes the start frames ascending,
  // on which beginFrame relies.
  std::stable_sort(actions_.begin(), actions_.end(),
                   [](const InputAction& a, const InputAction& b) { return a.at < b.at; });
  for (const InputAction& a : actions_) starts_.push_back(startFrame(a.at, fps));
}

InputPlayer::~InputPlayer() = default;

std::int64_t InputPlayer::startFrame(double at, double fps) {
  return framesFor(at, fps);
}

// The order of the three steps matters. Keys go up first, so a key whose hold ends in the frame of
// its next press finishes the frame held down. Drags move before new actions start, because
// start() already takes a new drag's first step and the drag would otherwise move twice in one
// frame.
void InputPlayer::beginFrame(int frame, World& world, Project& project) {
  for (std::size_t i = 0; i < keys_.size();) {
    if (keys_[i].upFrame <= frame) {
      world.setKeyHeld(keys_[i].key, false);
      // The next key slides into position i, so the index stays put after an erase.
      keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  stepDrags(frame);
  // Stops at the first action not yet due. `<=` also picks up actions whose frame was passed
  // without a call, and next_ never goes back, so each action starts once, even if it is then
  // skipped.
  while (next_ < actions_.size() && starts_[next_] <= frame) {
    start(actions_[next_], frame, world, project);
    ++next_;
  }
}

bool InputPlayer::stepDrag(Drag& d, int frame) {
  // With firstFrame 30 and steps 12, frame 30 gives step 1 and frame 41 gives step 12, the last.
  // For a drag from 0 to 0.3, frame 35 is step 6 and sets about 0.15.
  const std::int64_t step = frame - d.firstFrame + 1;  // 1 .. steps
  if (step < 1) return false;
  Slider* slider = d.slider.get();
  if (!slider) return true;  // the slider went with its scene
  const bool last = step >= d.steps;
  const double fraction = static_cast<double>(step) / static_cast<double>(d.steps);
  // The last step sets `to` itself, so rounding in the interpolation cannot leave the slider
  // slightly off its target.
  slider->setValue(last ? d.to : d.from + (d.to - d.from) * static_cast<float>(fraction));
  return last;
}

void InputPlayer::stepDrags(int frame) {
  // The predicate does the moving as well as the deciding; erase_if applies it once to each drag,
  // so each advances one step.
  std::erase_if(drags_, [&](Drag& d) { return stepDrag(d, frame); });
}

void InputPlayer::start(const InputAction& a, int frame, World& world, Project& project) {
  const std::string where = fmt::format("input: actions[{}] at {:.3f} s", a.index, a.at);
  // Logs the miss itself, so callers only have to return on null.
  auto find = [&]() -> GameObject* {
    GameObject* object = project.findById(world, a.target);
    if (!object)
      Debug::logWarning(
          fmt::format("{}: no object \"{}\" in the loaded scene; skipped", where, a.target));
    return object;
  };
  switch (a.kind) {
    case InputAction::Kind::Slider:
    case InputAction::Kind::Release: {
      GameObject* object = find();
      if (!object) return;
      Slider* slider = object->getComponent<Slider>();
      if (!slider) {
        Debug::logWarning(fmt::format("{}: \"{}\" has no Slider; skipped", where, a.target));
        return;
      }
      // One finger per slider: a new drag or a release ends the drag in progress.
      std::erase_if(drags_, [&](const Drag& d) { return d.slider.get() == slider; });
      if (a.kind == InputAction::Kind::Release) {
        slider->release();
        return;
      }
      Drag drag;
      drag.slider = Ref<Slider>(slider);
      // The drag begins at the slider's value of this moment, whatever earlier actions or the game
      // made of it.
      drag.from = slider->value();
      drag.to = a.to;
      drag.firstFrame = frame;
      // Rounds to the nearest frame, not up: at 60 fps, 0.2 s gives 12 steps. The cap keeps
      // llround within its range, and the minimum of 1 turns a duration of 0 into a single change
      // and keeps stepDrag from dividing by zero.
      drag.steps = std::max<std::int64_t>(1, std::llround(std::min(a.over * fps_, kNever)));
      // A one-step drag is finished here and never enters drags_.
      if (!stepDrag(drag, frame)) drags_.push_back(drag);
      return;
    }
    case InputAction::Kind::Click: {
      GameObject* object = find();
      if (!object) return;
      Button* button = object->getComponent<Button>();
      if (!button) {
        Debug::logWarning(fmt::format("{}: \"{}\" has no Button; skipped", where, a.target));
        return;
      }
      if (!button->click())
        Debug::logWarning(
            fmt::format("{}: button \"{}\" is not clickable now; click ignored", where, a.target));
      return;
    }
    case InputAction::Kind::Key: {
      // Pressing a held key again replaces its entry; the old upFrame would otherwise let it go
      // too early.
      std::erase_if(keys_, [&](const HeldKey& k) { return k.key == a.target; });
      world.setKeyHeld(a.target, true);
      // At 60 fps a hold of 0.1 s from frame 180 ends in frame 186. The minimum of 1 keeps a key
      // with no hold down for the frame in which it was pressed.
      keys_.push_back({a.target, frame + std::max<std::int64_t>(1, framesFor(a.hold, fps_))});
      return;
    }
    case InputAction::Kind::Call: {
      // An empty string means the call went through; otherwise the text is logged and the run
      // continues.
      const std::string error = project.call(world, *a.call);
      if (!error.empty()) Debug::logWarning(fmt::format("{}: call failed: {}", where, error));
      return;
    }
  }
}

}  // namespace tl
