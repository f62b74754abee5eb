#include "platform/core/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <unordered_set>

#include "platform/core/Log.h"

namespace tl {

namespace {
World*& currentWorld() {
  static World* w = nullptr;
  return w;
}
// Delays arrive as floats; a microsecond of slack keeps "due at 0.1 s" due at frame 6 of 60 fps.
constexpr double kTimeEpsilon = 1e-6;
// A wait that is not a positive number (NaN included) is no wait: a NaN key would break
// the ordering of the schedule.
double waitOf(double seconds) {
  return seconds > 0 ? seconds : 0.0;
}
}  // namespace

struct World::Internals {
  std::map<TimedKey, Timed> timed;
  std::unordered_set<const Component*> freed;  // freed this frame, still listed
  std::chrono::steady_clock::time_point profileMark;
};

// Each original's handle to its copy's, while a tree is copied.
struct World::CloneMap : std::map<Handle, Handle> {};

World::World() : previousCurrent_(currentWorld()), internals_(std::make_unique<Internals>()) {
  currentWorld() = this;
}

World::~World() {
  // Tear down without callbacks into a half-destroyed world: routines first, then
  // objects (children before their parents are freed by the owning vector order).
  quitting_ = true;
  internals_->timed.clear();
  endOfFrame_.clear();
  for (auto& o : objects_)
    if (o)
      for (auto& c : o->components_) c->StopAllCoroutines();
  fixedList_.clear();
  updateList_.clear();
  lateList_.clear();
  for (auto& o : objects_)
    if (o) o->transform_->children_.clear();
  objects_.clear();
  systems_.clear();
  if (currentWorld() == this) currentWorld() = previousCurrent_;
}

World* World::current() {
  return currentWorld();
}

// ---- objects ---------------------------------------------------------------------------

GameObject& World::makeObject(std::string name, Transform* parent, bool isTemplate) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& o = *owned;
  o.template_ = isTemplate || (parent && parent->gameObject().isTemplate());
  o.creationOrder_ = nextCreationOrder_++;
  auto t = std::make_unique<Transform>();
  t->gameObject_ = &o;
  o.transform_ = t.get();
  o.components_.push_back(std::move(t));
  o.storageIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    o.transform_->parent_ = parent;
    parent->children_.push_back(o.transform_);
  }
  o.activeInHierarchy_ = o.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
  if (!o.template_) {
    if (batchDepth_ > 0)
      batchObjects_.push_back(&o);
    else
      awaken(o);
  }
  return o;
}

GameObject& World::createObject(std::string name, Transform* parent) {
  return makeObject(std::move(name), parent, false);
}

GameObject& World::createTemplate(std::string name, Transform* parent) {
  return makeObject(std::move(name), parent, true);
}

World::CreationBatch::CreationBatch(World& world) : world_(world) {
  ++world_.batchDepth_;
}

World::CreationBatch::~CreationBatch() {
  if (world_.batchDepth_ > 1) {
    --world_.batchDepth_;
    return;
  }
  // Settle every object's activity while still batched (nothing activates yet), then
  // awaken the batch in creation order.
  auto made = std::move(world_.batchObjects_);
  world_.batchObjects_.clear();
  for (GameObject* o : made) o->refreshActiveInHierarchy();
  --world_.batchDepth_;
  for (GameObject* o : made)
    if (Object::resolve(o->handle()) == o) world_.awaken(*o);
}

void World::awaken(GameObject& object) {
  // Components added later during Awake are handled by onComponentAdded; iterate by index.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    registerComponent(c);
    if (object.activeInHierarchy()) activateComponent(c);
  }
}

void World::registerComponent(Component& c) {
  if (c.registered_ || c.destroyRequested()) return;
  c.registered_ = true;
  const std::uint32_t hooks = c.type().hooks;
  // Listed once, on first registration, in creation order.
  static_assert(sizeof(hooks) == 4);
  if (hooks & hook::FixedUpdate) fixedList_.push_back(&c);
  if (hooks & hook::Update) updateList_.push_back(&c);
  if (hooks & hook::LateUpdate) lateList_.push_back(&c);
}

void World::onComponentAdded(Component& c) {
  if (batchDepth_ > 0 &&
      std::find(batchObjects_.begin(), batchObjects_.end(), &c.gameObject()) != batchObjects_.end())
    return;  // awakened with its batch
  registerComponent(c);
  if (c.gameObject().activeInHierarchy()) activateComponent(c);
}

void World::activateComponent(Component& c) {
  if (c.destroyRequested() || !c.gameObject().activeInHierarchy()) return;
  ProfileScope scope(*this, ProfileCategory::Components);
  if (!c.awoken_) {
    c.awoken_ = true;
    if (c.type().hooks & hook::Awake) c.Awake();
    // Awake may have deactivated the object or disabled the component.
    if (!c.gameObject().activeInHierarchy()) return;
  }
  if (c.enabled_ && !c.enableCalled_) {
    c.enableCalled_ = true;
    if (c.type().hooks & hook::OnEnable) c.OnEnable();
    if (!c.started_) pendingStart_.push_back(c.handle());
  }
}

void World::deactivateComponent(Component& c) {
  ProfileScope scope(*this, ProfileCategory::Components);
  if (c.enableCalled_ && (!c.enabled_ || !c.gameObject().activeInHierarchy())) {
    c.enableCalled_ = false;
    if (c.type().hooks & hook::OnDisable) c.OnDisable();
  }
  // Routines end with their object's activity, not with the component's enabled flag.
  if (!c.gameObject().activeInHierarchy()) c.StopAllCoroutines();
}

void World::flushStarts() {
  ProfileScope scope(*this, ProfileCategory::Components);
  // Start may create objects whose components join the list; take them in the same pass.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    auto* c = static_cast<Component*>(Object::resolve(pendingStart_[i]));
    if (!c || c->started_ || !c->isActiveAndEnabled() || c->destroyRequested()) continue;
    c->started_ = true;
    if (c->type().hooks & hook::Start) c->Start();
  }
  pendingStart_.clear();
}

std::vector<GameObject*> World::objects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->isTemplate()) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::templates() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && o->isTemplate()) out.push_back(o.get());
  return out;
}

// ---- instantiate -----------------------------------------------------------------------

void World::cloneInto(const GameObject& source, Transform* parent, bool asTemplate, CloneMap& map,
                      std::vector<GameObject*>& made) {
  GameObject& copy = makeObject(source.name(), parent, asTemplate);
  copy.layer_ = source.layer_;
  copy.activeSelf_ = source.activeSelf_;
  copy.dataId_.clear();
  const Transform& st = source.transform();
  copy.transform_->localPosition_ = st.localPosition_;
  copy.transform_->localRotation_ = st.localRotation_;
  copy.transform_->localScale_ = st.localScale_;
  map[source.handle()] = copy.handle();
  map[st.handle()] = copy.transform_->handle();
  made.push_back(&copy);
  for (std::size_t i = 1; i < source.components_.size(); ++i) {
    const Component& sc = *source.components_[i];
    std::unique_ptr<Component> cc = sc.type().clone(sc);
    cc->gameObject_ = &copy;
    map[sc.handle()] = cc->handle();
    copy.components_.push_back(std::move(cc));
  }
  for (Transform* child : st.children())
    cloneInto(child->gameObject(), copy.transform_, asTemplate, map, made);
}

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
  return copyTree(original, parent, parent && parent->gameObject().isTemplate());
}

GameObject& World::instantiateTemplate(const GameObject& original, Transform* parent) {
  return copyTree(original, parent, true);
}

GameObject& World::copyTree(const GameObject& original, Transform* parent, bool asTemplate) {
  CreationBatch batch(*this);
  CloneMap map;
  std::vector<GameObject*> made;
  cloneInto(original, parent, asTemplate, map, made);
  // References that pointed inside the original now point inside the copy.
  const HandleVisitor remap = [&](Handle& h) {
    auto it = map.find(h);
    if (it != map.end()) h = it->second;
  };
  for (GameObject* o : made)
    for (auto& c : o->components_)
      for (const FieldDesc& f : c->type().fields)
        if (f.visitHandles) f.visitHandles(c.get(), remap);
  return *made.front();
}

GameObject& World::instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
  CreationBatch batch(*this);
  GameObject& copy = instantiate(original, parent);
  copy.transform().setPosition(position);
  copy.transform().setRotation(rotation);
  return copy;
}

// ---- destruction -----------------------------------------------------------------------

void World::destroy(Object& target, float delay) {
  if (delay > 0) {
    // A delayed destroy is a routine-free timer on the world: a timed entry without owner.
    Timed t;
    t.ownerHandle = target.handle();
    t.frame = frameCount_;
    internals_->timed.emplace(TimedKey{time() + delay, ++timedSeq_}, std::move(t));
    return;
  }
  if (target.destroyRequested_) return;
  if (auto* t = dynamic_cast<Transform*>(&target)) {
    (void)t;
    Debug::logError("Destroying the Transform component is not allowed; destroy the object.");
    return;
  }
  target.destroyRequested_ = true;
  if (auto* o = dynamic_cast<GameObject*>(&target)) {
    // Children go with their parent; marking them now makes the whole tree read as
    // being destroyed for the rest of the frame.
    std::vector<Transform*> stack(o->transform().children().begin(),
                                  o->transform().children().end());
    for (auto& c : o->components_) c->destroyRequested_ = true;
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      GameObject& child = t->gameObject();
      child.destroyRequested_ = true;
      for (auto& c : child.components_) c->destroyRequested_ = true;
      stack.insert(stack.end(), t->children().begin(), t->children().end());
    }
  }
  pendingDestroy_.push_back(&target);
}

void World::tearDownObject(GameObject& object) {
  // Children first, so every OnDestroy still finds its parents in place.
  auto children = object.transform().children();
  for (Transform* child : children) tearDownObject(child->gameObject());
  {
    ProfileScope scope(*this, ProfileCategory::Components);
    // By index: a callback may add components to the object it is leaving.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
      Component* c = object.components_[i].get();
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        if (c->type().hooks & hook::OnDisable) c->OnDisable();
      }
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
      Component* c = object.components_[i].get();
      if (c->awoken_ && (c->type().hooks & hook::OnDestroy)) c->OnDestroy();
    }
  }
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    c->StopAllCoroutines();
    cancelInvokes(*c, nullptr);
    for (auto& [type, sys] : systems_) sys->componentDestroyed(*c);
  }
  for (auto& [type, sys] : systems_) sys->objectDestroyed(object);
}

void World::destroyNow(GameObject& object) {
  object.destroyRequested_ = true;
  tearDownObject(object);
  object.transform().detachFromParent();
  // Free the tree: collect its objects, then release their storage.
  std::vector<GameObject*> tree{&object};
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (Transform* c : tree[i]->transform().children()) tree.push_back(&c->gameObject());
  for (GameObject* g : tree)
    for (auto& c : g->components_) internals_->freed.insert(c.get());
  for (GameObject* g : tree) g->transform_->children_.clear();
  for (GameObject* g : tree) graveyard_.push_back(std::move(objects_[g->storageIndex_]));
  schedulesDirty_ = true;
}

void World::destroyComponentNow(Component& c) {
  GameObject& o = c.gameObject();
  {
    ProfileScope scope(*this, ProfileCategory::Components);
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      if (c.type().hooks & hook::OnDisable) c.OnDisable();
    }
    if (c.awoken_ && (c.type().hooks & hook::OnDestroy)) c.OnDestroy();
  }
  c.StopAllCoroutines();
  cancelInvokes(c, nullptr);
  for (auto& [type, sys] : systems_) sys->componentDestroyed(c);
  internals_->freed.insert(&c);
  auto& list = o.components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &c) {
      componentGraveyard_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  schedulesDirty_ = true;
}

void World::processDestruction() {
  // Callbacks may destroy more; keep going until nothing is left.
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    std::vector<Handle> handles;
    for (Object* o : batch) handles.push_back(o->handle());
    for (Handle h : handles) {
      Object* o = Object::resolve(h);
      if (!o) continue;  // freed with a parent earlier in this batch
      if (auto* g = dynamic_cast<GameObject*>(o))
        destroyNow(*g);
      else if (auto* c = dynamic_cast<Component*>(o))
        destroyComponentNow(*c);
      // Anything else is an asset (a material) owned by its store for the whole run; it
      // stays marked as destroyed and its owner frees it.
    }
  }
  compactSchedules();
}

void World::compactSchedules() {
  if (!schedulesDirty_) return;
  schedulesDirty_ = false;
  // The freed pointers are only compared here, never followed.
  auto compact = [&](std::vector<Component*>& v) {
    std::erase_if(v, [&](Component* c) { return c == nullptr || internals_->freed.count(c) > 0; });
  };
  compact(fixedList_);
  compact(updateList_);
  compact(lateList_);
  internals_->freed.clear();
  // Freed only now, so no new object can take a freed one's address while the lists
  // above still held it.
  componentGraveyard_.clear();
  graveyard_.clear();
  std::erase_if(objects_, [](auto& o) { return !o; });
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->storageIndex_ = i;
}

void World::dontDestroyOnLoad(GameObject& object) {
  // Only the object and its own children are kept: one below a parent first moves to the
  // top level, where it keeps its world pose, so the parent and its other children stay
  // with their scene. A template's parts stay in their template.
  if (!object.isTemplate() && object.transform().parent())
    object.transform().setParent(nullptr, true);
  object.keptRoot_ = true;
}

// ---- scenes ----------------------------------------------------------------------------

std::string World::activeSceneName() const {
  if (activeScene_ < 0 || activeScene_ >= sceneCount()) return {};
  return scenes_[static_cast<std::size_t>(activeScene_)].name;
}

bool World::checkSceneIndex(int buildIndex) const {
  if (buildIndex >= 0 && buildIndex < sceneCount()) return true;
  Debug::logError("Scene with build index " + std::to_string(buildIndex) +
                  " couldn't be loaded: it is not in the scene list.");
  return false;
}

void World::loadScene(int buildIndex) {
  // A bad request is refused as it is made, so it neither replaces nor cancels a good
  // one made earlier in the frame.
  if (checkSceneIndex(buildIndex)) requestedScene_ = buildIndex;
}

void World::loadSceneNow(int buildIndex) {
  if (!checkSceneIndex(buildIndex)) return;
  // Inside a frame the step loops are still walking the objects a load would free: the
  // load waits for the end of the frame.
  if (inFrame_) {
    requestedScene_ = buildIndex;
    return;
  }
  unloading_ = true;
  processDestruction();
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o && !o->isTemplate() && !o->transform().parent() && !o->keptRoot_)
      roots.push_back(o.get());
  for (GameObject* r : roots) {
    r->destroyRequested_ = true;
    destroyNow(*r);
  }
  processDestruction();
  unloading_ = false;
  activeScene_ = buildIndex;
  sceneBuilding.raise(buildIndex);
  {
    CreationBatch batch(*this);
    scenes_[static_cast<std::size_t>(buildIndex)].build(*this);
  }
  sceneLoaded.raise(buildIndex);
}

// ---- the loop --------------------------------------------------------------------------

void World::runFixedStep() {
  inFixedStep_ = true;
  flushStarts();
  {
    ProfileScope scope(*this, ProfileCategory::Components);
    const std::size_t n = fixedList_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = fixedList_[i];
      if (c && c->started_ && c->enableCalled_) c->FixedUpdate();
    }
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->fixedStep(fixedDeltaTime_);
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    ProfileScope scope(*this, ProfileCategory::Physics);
    systems_[i].second->physicsStep(fixedDeltaTime_);
  }
  inFixedStep_ = false;
  ++fixedSteps_;
}

void World::runFrame(double deltaTime) {
  if (profile_.enabled) internals_->profileMark = std::chrono::steady_clock::now();
  const double dt = std::min(deltaTime, static_cast<double>(maximumDeltaTime_));
  inFrame_ = true;
  deltaTime_ = static_cast<float>(dt);
  while (fixedTime() <= time_ + kTimeEpsilon) runFixedStep();
  flushStarts();
  {
    ProfileScope scope(*this, ProfileCategory::Components);
    const std::size_t n = updateList_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = updateList_[i];
      if (c && c->started_ && c->enableCalled_) c->Update();
    }
  }
  runTimed();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->frameStep(deltaTime_);
  {
    ProfileScope scope(*this, ProfileCategory::Components);
    const std::size_t n = lateList_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = lateList_[i];
      if (c && c->started_ && c->enableCalled_) c->LateUpdate();
    }
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->lateStep(deltaTime_);
  runEndOfFrame();
  processDestruction();
  inFrame_ = false;
  if (requestedScene_ >= 0) {
    const int index = requestedScene_;
    requestedScene_ = -1;
    loadSceneNow(index);
  }
  ++frameCount_;
  time_ += dt;
  if (profile_.enabled) {
    const auto now = std::chrono::steady_clock::now();
    profile_.seconds[static_cast<int>(profileCategory_)] +=
        std::chrono::duration<double>(now - internals_->profileMark).count();
  }
}

void World::quit() {
  quitting_ = true;
  {
    ProfileScope scope(*this, ProfileCategory::Components);
    for (GameObject* o : objects())
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.awoken_ && (c.type().hooks & hook::OnApplicationQuit)) c.OnApplicationQuit();
      }
  }
  processDestruction();
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o && !o->isTemplate() && !o->transform().parent()) roots.push_back(o.get());
  for (GameObject* r : roots)
    if (Object::resolve(r->handle())) destroyNow(*r);
  processDestruction();
}

// ---- timed routines and delayed calls ---------------------------------------------------

void World::scheduleInvoke(Component& owner, const InvokableDesc& method, double delay,
                           double period) {
  Timed t;
  t.owner = &owner;
  t.ownerHandle = owner.handle();
  t.method = &method;
  t.period = period >= 0 ? std::max(period, 1e-4) : -1;
  t.frame = frameCount_;
  internals_->timed.emplace(TimedKey{time() + waitOf(delay), ++timedSeq_}, std::move(t));
}

void World::cancelInvokes(const Component& owner, const InvokableDesc* method) {
  std::erase_if(internals_->timed, [&](const auto& kv) {
    const Timed& t = kv.second;
    return t.method && t.ownerHandle == owner.handle() && (!method || t.method == method);
  });
}

bool World::isInvoking(const Component& owner, const InvokableDesc& method) const {
  for (auto& [key, t] : internals_->timed)
    if (t.method == &method && t.ownerHandle == owner.handle()) return true;
  return false;
}

void World::schedule(std::shared_ptr<RoutineState> routine, WaitKind kind, double seconds) {
  if (kind == WaitKind::EndOfFrame) {
    endOfFrame_.push_back(std::move(routine));
    return;
  }
  Timed t;
  t.routine = std::move(routine);
  t.frame = frameCount_;
  const double due = kind == WaitKind::Seconds ? time() + waitOf(seconds) : time();
  internals_->timed.emplace(TimedKey{due, ++timedSeq_}, std::move(t));
}

void World::resume(const std::shared_ptr<RoutineState>& routine) {
  if (routine->stopped || !routine->handle) return;
  {
    ProfileScope scope(*this, ProfileCategory::Components);
    routine->running = true;
    routine->handle.resume();
    routine->running = false;
  }
  // A stopped routine has already left its owner's list, and the owner may be gone (the
  // routine can load a scene at once); only one that ran to its end still has to leave.
  if (routine->stopped) {
    routine->destroyFrame();
  } else if (routine->handle.done()) {
    routine->stopped = true;
    routine->destroyFrame();
    if (Component* owner = routine->owner) std::erase(owner->routines_, routine);
  }
}

void World::runTimed() {
  const double now = time_ + kTimeEpsilon;
  std::vector<TimedKey> due;
  for (auto& [key, t] : internals_->timed) {
    if (key.first > now) break;
    if (t.frame < frameCount_) due.push_back(key);
  }
  for (const TimedKey& key : due) {
    auto it = internals_->timed.find(key);
    if (it == internals_->timed.end()) continue;  // cancelled by an earlier call this frame
    Timed t = std::move(it->second);
    internals_->timed.erase(it);
    if (t.routine) {
      resume(t.routine);
    } else if (t.method) {
      auto* owner = static_cast<Component*>(Object::resolve(t.ownerHandle));
      if (!owner || owner->destroyRequested()) continue;
      if (t.period >= 0) {
        Timed again = t;
        again.frame = frameCount_;
        internals_->timed.emplace(TimedKey{key.first + t.period, ++timedSeq_}, std::move(again));
      }
      ProfileScope scope(*this, ProfileCategory::Components);
      t.method->invoke(*owner);
    } else if (Object* target = Object::resolve(t.ownerHandle)) {
      destroy(*target);  // a delayed destroy whose time has come
    }
  }
}

void World::runEndOfFrame() {
  auto waiting = std::move(endOfFrame_);
  endOfFrame_.clear();
  for (auto& r : waiting) resume(r);
}

// ---- profiling, input ------------------------------------------------------------------

World::ProfileScope::ProfileScope(World& world, ProfileCategory category)
    : world_(world.profile_.enabled && world.inFrame_ ? &world : nullptr),
      previous_(world.profileCategory_) {
  if (!world_ || category == previous_) {
    world_ = nullptr;  // nothing to switch
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  world_->profile_.seconds[static_cast<int>(previous_)] +=
      std::chrono::duration<double>(now - world_->internals_->profileMark).count();
  world_->internals_->profileMark = now;
  world_->profileCategory_ = category;
}

World::ProfileScope::~ProfileScope() {
  if (!world_) return;
  const auto now = std::chrono::steady_clock::now();
  world_->profile_.seconds[static_cast<int>(world_->profileCategory_)] +=
      std::chrono::duration<double>(now - world_->internals_->profileMark).count();
  world_->internals_->profileMark = now;
  world_->profileCategory_ = previous_;
}

void World::setKeyHeld(const std::string& key, bool held) {
  std::erase(keysHeld_, key);
  if (held) keysHeld_.push_back(key);
}

bool World::keyHeld(const std::string& key) const {
  return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
}

// ---- static accessors ------------------------------------------------------------------

namespace Time {
double time() {
  return World::current() ? World::current()->time() : 0.0;
}
float deltaTime() {
  return World::current() ? World::current()->deltaTime() : 0.0f;
}
float fixedDeltaTime() {
  return World::current() ? World::current()->fixedDeltaTime() : 0.02f;
}
int frameCount() {
  return World::current() ? World::current()->frameCount() : 0;
}
}  // namespace Time

namespace Input {
bool GetKey(const std::string& key) {
  return World::current() && World::current()->keyHeld(key);
}
}  // namespace Input

namespace Application {
std::string platform() {
  return World::current() ? World::current()->platform() : "linux";
}
void Quit() {
  if (World* w = World::current()) w->requestQuit();
}
}  // namespace Application

void Destroy(Object& target, float delay) {
  if (World* w = World::current()) w->destroy(target, delay);
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
  return original.world().instantiate(original, parent);
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  return original.world().instantiate(original, position, rotation, parent);
}

void DontDestroyOnLoad(GameObject& object) {
  object.world().dontDestroyOnLoad(object);
}

}  // namespace tl
