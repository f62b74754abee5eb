/*
 * Composes a picture from the world's current state. render() gathers the scene's draw items, adds
 * particle bursts and, when asked, debug shapes, then hands everything to SceneRenderer and lastly
 * to ScreenUi. Between calls it remembers in bursts_ when each particle system last went off, so
 * bursts run on world time and not on the number of pictures drawn.
 */
#include "platform/render/Presenter.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/render/DebugOverlay.h"
#include "platform/ui/Gizmos.h"
#include "platform/ui/ParticleSystem.h"

namespace tl::render {

namespace {
constexpr double kBurstSeconds = 0.5;
constexpr int kBurstParticles = 10;
constexpr Color kBurstColor{1, 0.75f, 0.2f, 1};
}  // namespace

// Building the scene renderer compiles shaders and fills buffers, so the OpenGL context must
// already be current.
Presenter::Presenter()
    : scene_(std::make_unique<SceneRenderer>()), ui_(std::make_unique<ScreenUi>()) {}
Presenter::~Presenter() = default;

// A burst is a ring of small spheres flying out and shrinking for half a second after each
// Play(); the directions are fixed, so pictures of the same run are the same.
void Presenter::addParticleBursts(World& world, std::vector<DrawItem>& items) {
  const double now = world.time();
  for (ParticleSystem* p : world.findObjectsOfType<ParticleSystem>()) {
    // A system seen for the first time gets a play count of 0, so one that has already played
    // starts its burst now.
    Burst& b = bursts_[p->handle()];
    // Compared before the enabled check, so a Play() on a disabled system still starts the clock.
    // Several plays between two pictures make one burst.
    if (p->playCount() != b.playCount) {
      b.playCount = p->playCount();
      b.startedAt = now;
    }
    if (!p->enabled() || b.startedAt < 0 || now - b.startedAt > kBurstSeconds) continue;
    // Runs from 0 to 1 over the burst. Halfway, at 0.25 s, the spheres are 0.95 times `dir` from
    // the centre and their scale is 0.125.
    const float t = static_cast<float>((now - b.startedAt) / kBurstSeconds);
    const Vector3 centre = p->transform().position();
    for (int i = 0; i < kBurstParticles; ++i) {
      const float a = 2 * mathf::pi * static_cast<float>(i) / kBurstParticles;
      // Ten directions 36 degrees apart, with heights cycling through 0.6, 1.0 and 1.4.
      const Vector3 dir{std::cos(a), 0.6f + 0.4f * static_cast<float>(i % 3), std::sin(a)};
      DrawItem item;
      item.shape = MeshShape::Sphere;
      item.model =
          worldMatrix(centre + dir * (0.2f + 1.5f * t), rot::identity, Vector3(0.25f * (1 - t)));
      item.color = kBurstColor;
      item.unlit = true;
      items.push_back(item);
    }
  }
  // Effects that are gone are forgotten.
  for (auto it = bursts_.begin(); it != bursts_.end();)
    it = Object::resolve(it->first) ? std::next(it) : bursts_.erase(it);
}

void Presenter::render(World& world, int width, int height, const PresentOptions& options) {
  const CameraView view =
      sceneCamera(world, static_cast<float>(width) / static_cast<float>(height));
  std::vector<DrawItem> items = collectDrawItems(world);
  addParticleBursts(world, items);
  std::vector<DebugLine> lines;
  if (options.debugOverlay) {
    lines = colliderLines(world);
    // The components' own debug drawing: wire shapes as lines, solid spheres flat.
    for (const GizmoShape& g : Gizmos::collect(world)) {
      switch (g.kind) {
        case GizmoShape::Kind::WireSphere:
          addWireSphere(lines, g.center, g.radius, g.color);
          break;
        case GizmoShape::Kind::WireCube:
          addWireBox(lines, worldMatrix(g.center, rot::identity, g.size), g.color);
          break;
        case GizmoShape::Kind::Sphere: {
          DrawItem item;
          item.shape = MeshShape::Sphere;
          // The scale is the diameter: a radius of 0.5 gives 1.
          item.model = worldMatrix(g.center, rot::identity, Vector3(g.radius * 2));
          item.color = g.color;
          item.unlit = true;
          items.push_back(item);
          break;
        }
      }
    }
  }
  // The order matters: the clear comes first, the lines go over the finished scene, and the
  // interface covers both.
  scene_->clear(width, height);
  scene_->draw(items, view, options.instanced);
  scene_->drawLines(lines, view);
  ui_->draw(world, view, width, height, options.deltaSeconds, options.pointer, options.statusLines);
}

}  // namespace tl::render
