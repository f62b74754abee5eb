#pragma once
// Draws one picture of the world into the bound framebuffer: the scene from its camera,
// short bursts for particle effects that went off, the debug overlay when asked, then the
// screen interface. Needs the OpenGL context current for its whole life.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenUi.h"

namespace tl {
class World;
}

namespace tl::render {

struct PresentOptions {
  bool debugOverlay = false;
  bool instanced = true;
  std::vector<std::string> statusLines;  // top left, over everything
  PointerState pointer;
  float deltaSeconds = 1.0f / 60;  // for the interface's own animations
};

class Presenter {
 public:
  Presenter();
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  void render(World& world, int width, int height, const PresentOptions& options = {});
  SceneRenderer& scene() { return *scene_; }
  ScreenUi& ui() { return *ui_; }
  // Forgets what it remembers of a world's effects (after a restart).
  void reset() { bursts_.clear(); }

 private:
  struct Burst {
    int playCount = 0;
    double startedAt = -1;
  };
  void addParticleBursts(World& world, std::vector<DrawItem>& items);

  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<ScreenUi> ui_;
  std::map<Handle, Burst> bursts_;
};

}  // namespace tl::render
