#pragma once
// World: owns every scene object, runs the frame loop and the scene list.
//
// Each frame (a run without a person passes exactly 1/fps):
//   1. as many fixed steps as the frame's time allows; each: every component's
//      FixedUpdate, the systems' fixed step (fixed-update tweens), the physics step and
//      its contact callbacks;
//   2. every component's Update;
//   3. timed routines and delayed calls that are due;
//   4. the systems' frame step (normal tweens);
//   5. every component's LateUpdate, then the systems' late step (late tweens);
//   6. routines waiting for the end of the frame;
//   7. destruction of what was destroyed during the frame;
//   8. a requested scene load.
// A component's Start runs before its first FixedUpdate or Update.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace tl {

// An engine service stepped by the frame loop (physics, tweens).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void fixedStep(float dt) {}
  virtual void physicsStep(float dt) {}
  virtual void frameStep(float dt) {}
  virtual void lateStep(float dt) {}
  // Called during destruction, before the object or component is freed.
  virtual void componentDestroyed(Component& component) {}
  virtual void objectDestroyed(GameObject& object) {}
};

struct SceneEntry {
  std::string name;
  std::function<void(World&)> build;  // creates the scene's objects
};

enum class ProfileCategory { Engine, Physics, Components };

struct Profile {
  bool enabled = false;
  double seconds[3] = {0, 0, 0};  // indexed by ProfileCategory
  double total() const { return seconds[0] + seconds[1] + seconds[2]; }
};

struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  World* world = nullptr;
  bool running = false;
  bool stopped = false;
  void destroyFrame();
  ~RoutineState() { destroyFrame(); }
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that Time, Random-free helpers and handles of new objects refer to: the
  // most recently constructed one that still lives.
  static World* current();

  // Settings.
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void setMaximumDeltaTime(float dt) { maximumDeltaTime_ = dt; }

  // Time: inside a fixed step, time is that step's time and deltaTime the fixed step.
  double time() const { return inFixedStep_ ? fixedTime() : time_; }
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  double fixedTime() const { return static_cast<double>(fixedSteps_) * fixedDeltaTime_; }
  int frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }
  // Inside runFrame; between frames (where the host applies input) frameCount() already
  // names the coming frame.
  bool inFrame() const { return inFrame_; }

  // Objects. Outside a creation batch a new object is live at once; components added to
  // it run Awake and OnEnable as they are added.
  GameObject& createObject(std::string name = "Object", Transform* parent = nullptr);
  // A template object (a blueprint for instantiate); never stepped, found or dumped.
  GameObject& createTemplate(std::string name = "Object", Transform* parent = nullptr);
  // Deep copy of the original's tree and components; references inside the tree point
  // into the copy. The copy's root takes the given pose (world space).
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  // A copy that is itself a template (for templates built from other templates).
  GameObject& instantiateTemplate(const GameObject& original, Transform* parent = nullptr);
  // Deferred to the end of the frame (or the delay); destroying twice is harmless.
  void destroy(Object& target, float delay = 0);
  // Keeps the object and its children across scene loads. An object with a parent is
  // first moved to the top level, keeping its world pose.
  void dontDestroyOnLoad(GameObject& object);

  // Components of type T on active objects, in creation order (disabled ones included).
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (!o || o->isTemplate() || !o->activeInHierarchy() || o->destroyRequested()) continue;
      for (auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Live scene objects (kept ones included, templates not), in creation order.
  std::vector<GameObject*> objects() const;
  std::vector<GameObject*> templates() const;

  // Objects created while a batch is open are awakened together, in creation order, when
  // the outermost batch closes: scene loading and instantiation fill in every field
  // first.
  class CreationBatch {
   public:
    explicit CreationBatch(World& world);
    ~CreationBatch();
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

   private:
    World& world_;
  };

  // Scenes.
  void setScenes(std::vector<SceneEntry> scenes) { scenes_ = std::move(scenes); }
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  int activeSceneIndex() const { return activeScene_; }
  std::string activeSceneName() const;
  // Asked for during a frame, done at its end; the last valid request of a frame wins. An
  // index outside the scene list is an error line and leaves any earlier request standing.
  void loadScene(int buildIndex);
  void loadSceneNow(int buildIndex);
  bool unloadingScene() const { return unloading_; }
  bool quitting() const { return quitting_; }
  // Raised when a scene's objects are about to be made (the previous scene is gone), with
  // its build index: what the new objects log while they wake belongs to the new scene.
  Event<World, int> sceneBuilding;
  // Raised after a scene has been loaded, with its build index.
  Event<World, int> sceneLoaded;

  // The loop.
  void runFrame(double deltaTime);
  // Tells every component that the application quits, then tears the scene down.
  void quit();

  // Systems, created on first use.
  template <class S>
  S& system() {
    if (S* s = findSystem<S>()) return *s;
    auto owned = std::make_unique<S>(*this);
    S& ref = *owned;
    systems_.push_back({std::type_index(typeid(S)), std::move(owned)});
    return ref;
  }
  template <class S>
  S* findSystem() const {
    for (auto& [type, sys] : systems_)
      if (type == std::type_index(typeid(S))) return static_cast<S*>(sys.get());
    return nullptr;
  }

  Profile& profile() { return profile_; }
  // Attributes the wall time of a scope to a category while profiling is on.
  class ProfileScope {
   public:
    ProfileScope(World& world, ProfileCategory category);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

   private:
    World* world_;
    ProfileCategory previous_;
  };

  // Keyboard state, set by the host (the input script or a window).
  void setKeyHeld(const std::string& key, bool held);
  bool keyHeld(const std::string& key) const;
  const std::string& platform() const { return platform_; }
  void setPlatform(std::string name) { platform_ = std::move(name); }
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }

 private:
  friend class Component;
  friend class GameObject;
  friend class Transform;
  friend void detail::scheduleRoutine(RoutineState&, WaitKind, double);

  struct Timed {
    Component* owner = nullptr;  // checked through ownerHandle before use
    Handle ownerHandle;
    const InvokableDesc* method = nullptr;
    double period = -1;  // below zero: once
    std::shared_ptr<RoutineState> routine;
    int frame = 0;  // scheduled in this frame: eligible only from the next one
  };
  using TimedKey = std::pair<double, std::uint64_t>;
  // The timed schedule, the frame's freed components and the profiling clock live in
  // World.cpp, so that this header, which nearly every file includes, needs neither the
  // ordered and hashed containers nor the clocks.
  struct Internals;
  struct CloneMap;

  GameObject& makeObject(std::string name, Transform* parent, bool isTemplate);
  void awaken(GameObject& object);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void registerComponent(Component& c);
  void onComponentAdded(Component& c);
  void flushStarts();
  void runFixedStep();
  void runTimed();
  void runEndOfFrame();
  void processDestruction();
  void destroyNow(GameObject& object);
  void destroyComponentNow(Component& c);
  void tearDownObject(GameObject& object);
  void compactSchedules();
  bool checkSceneIndex(int buildIndex) const;
  void scheduleInvoke(Component& owner, const InvokableDesc& method, double delay, double period);
  void cancelInvokes(const Component& owner, const InvokableDesc* method);
  bool isInvoking(const Component& owner, const InvokableDesc& method) const;
  void schedule(std::shared_ptr<RoutineState> routine, WaitKind kind, double seconds);
  void resume(const std::shared_ptr<RoutineState>& routine);
  void cloneInto(const GameObject& source, Transform* parent, bool asTemplate, CloneMap& map,
                 std::vector<GameObject*>& made);
  GameObject& copyTree(const GameObject& original, Transform* parent, bool asTemplate);

  World* previousCurrent_ = nullptr;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 0.3333f;
  double time_ = 0;
  float deltaTime_ = 0;
  std::int64_t fixedSteps_ = 0;
  int frameCount_ = 0;
  bool inFixedStep_ = false;
  bool inFrame_ = false;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null once freed
  std::uint64_t nextCreationOrder_ = 1;
  int batchDepth_ = 0;
  std::vector<GameObject*> batchObjects_;

  std::vector<Component*> fixedList_, updateList_, lateList_;  // null once destroyed
  std::vector<Handle> pendingStart_;
  std::vector<Object*> pendingDestroy_;
  bool schedulesDirty_ = false;
  std::unique_ptr<Internals> internals_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;

  std::uint64_t timedSeq_ = 0;
  std::vector<std::shared_ptr<RoutineState>> endOfFrame_;

  std::vector<SceneEntry> scenes_;
  int activeScene_ = -1;
  int requestedScene_ = -1;
  bool unloading_ = false;
  bool quitting_ = false;
  bool quitRequested_ = false;

  std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
  Profile profile_;
  ProfileCategory profileCategory_ = ProfileCategory::Engine;

  std::vector<std::string> keysHeld_;
  std::string platform_ = "linux";
};

// Static accessors on the current world, in the usual game-engine vocabulary.
namespace Time {
double time();
float deltaTime();
float fixedDeltaTime();
int frameCount();
}  // namespace Time

namespace Input {
// Whether the named key ("Escape" is the phone's back key) is held this frame.
bool GetKey(const std::string& key);
}  // namespace Input

namespace Application {
// The platform the game believes it runs on ("android", "linux", ...).
std::string platform();
void Quit();
}  // namespace Application

void Destroy(Object& target, float delay = 0);
inline void Destroy(Object* target, float delay = 0) {
  if (target) Destroy(*target, delay);
}
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
void DontDestroyOnLoad(GameObject& object);
template <class T>
std::vector<T*> FindObjectsOfType() {
  World* w = World::current();
  return w ? w->findObjectsOfType<T>() : std::vector<T*>{};
}

}  // namespace tl
