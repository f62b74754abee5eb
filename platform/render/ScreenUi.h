#pragma once
// The screen interface, drawn with Dear ImGui over the scene: every enabled Canvas with its
// texts, buttons and sliders, the world's text labels facing the camera, and the developer's
// status lines. Touches reach a canvas only while its object has an enabled UIRaycaster.
//
// Dragging a slider sets its value between frames as the finger moves; lifting the finger
// runs its release; a click on a button runs its click. Without a pointer nothing in the
// game changes, so a run that takes pictures plays exactly as one that does not.
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/CameraView.h"

struct ImGuiContext;

namespace tl {
class Component;
class World;
}  // namespace tl

namespace tl::render {

// Where a widget was drawn in the last frame, in pixels from the top left.
struct WidgetRect {
  const Component* widget = nullptr;  // its Slider or Button
  Vector2 min, max;
  Vector2 centre() const { return (min + max) * 0.5f; }
};

// Where the finger or mouse is, in pixels from the top left, and whether it is pressed.
struct PointerState {
  Vector2 position{-1, -1};
  bool down = false;
};

class ScreenUi {
 public:
  // Needs the OpenGL context current.
  ScreenUi();
  ~ScreenUi();
  ScreenUi(const ScreenUi&) = delete;
  ScreenUi& operator=(const ScreenUi&) = delete;

  void draw(World& world, const CameraView& view, int width, int height, float deltaSeconds,
            const PointerState& pointer, const std::vector<std::string>& statusLines);
  // Whether the pointer was over a touchable widget in the last frame.
  bool wantsPointer() const { return wantsPointer_; }
  const std::vector<WidgetRect>& widgets() const { return widgets_; }
  // The widget's rectangle in the last frame, if it was drawn.
  const WidgetRect* find(const Component& widget) const;

 private:
  void drawCanvases(World& world, int width, int height);
  void drawWorldLabels(World& world, const CameraView& view, int width, int height);
  void drawStatus(const std::vector<std::string>& lines);

  ImGuiContext* context_ = nullptr;
  float fontScale_ = 1;
  bool wantsPointer_ = false;
  std::vector<WidgetRect> widgets_;
};

}  // namespace tl::render
