/*
 * Turns the world's interface objects into one immediate-mode Dear ImGui frame and feeds the
 * pointer back into them. Each draw sets the frame's size, time and pointer, lays out world
 * labels, canvases and status lines, then renders the result through OpenGL. Canvas widgets are
 * gathered from the object tree first and placed afterwards, and each button or slider drawn
 * leaves its rectangle in widgets_, which find searches until the next draw clears it. The ImGui
 * context belongs to this object, so it is made current before ImGui is used.
 */
#include "platform/render/ScreenUi.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRaycaster.h"

namespace tl::render {

namespace {

// The font is loaded at twice this, 36 pixels, and scaled per frame in draw.
constexpr float kBaseFontPixels = 18;

ImU32 toImColor(Color c) {
  // Clamps before scaling so that a channel outside 0 to 1 cannot spill into its neighbours in the
  // packed colour. Adding 0.5 rounds to nearest: 0.5 becomes 128.
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

template <class T>
T* enabledComponent(const GameObject& object) {
  // Looks at the component's own switch only; whether the object is active is left to the caller,
  // as gather does.
  T* c = object.getComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

// The walk starts at the object itself and counts a disabled Canvas too, so text below a
// switched-off canvas does not turn up as a label in the world.
bool underCanvas(const Transform& t) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p->gameObject().getComponent<Canvas>()) return true;
  return false;
}

// The text a button shows: its own Text or its first child's, else its object's name.
std::string buttonLabel(const Button& button) {
  const GameObject& object = button.gameObject();
  // The button's own Text wins even when it is disabled or empty. A child's Text counts only while
  // the child is active, and deeper descendants are not searched.
  if (const Text* t = object.getComponent<Text>()) return t->text();
  for (const Transform* child : object.transform().children())
    if (const Text* t = child->gameObject().getComponent<Text>();
        t && child->gameObject().activeInHierarchy())
      return t->text();
  return object.name();
}

struct CanvasItems {
  std::vector<Text*> texts;
  std::vector<Button*> buttons;
  // Kept apart from the column because sliders are stacked upwards from the bottom edge.
  std::vector<Slider*> sliders;
  std::vector<Component*> column;  // texts and buttons in the order of the tree
};

// A canvas's widgets in the tree's order; a nested canvas draws its own subtree, and a
// button's label is part of the button.
void gather(const Transform& t, bool root, bool insideButton, CanvasItems& out) {
  const GameObject& object = t.gameObject();
  // An inactive object hides its whole subtree, since the recursion stops here.
  if (!object.activeInHierarchy()) return;
  // The root flag lets the starting canvas through; without it every canvas would stop at itself.
  // Nested canvases get their own turn in the loop of drawCanvases.
  if (!root && object.getComponent<Canvas>()) return;
  Button* button = enabledComponent<Button>(object);
  if (button) {
    out.buttons.push_back(button);
    out.column.push_back(button);
  }
  if (Slider* s = enabledComponent<Slider>(object)) out.sliders.push_back(s);
  // Text at or below an enabled button is left out, or it would appear both as a label and as a
  // line of its own. Under a disabled button it is listed as ordinary text.
  if (Text* text = enabledComponent<Text>(object); text && !button && !insideButton) {
    out.texts.push_back(text);
    out.column.push_back(text);
  }
  // Once set, insideButton stays set for all deeper levels, not just for direct children.
  for (const Transform* child : t.children()) gather(*child, false, insideButton || button, out);
}

}  // namespace

ScreenUi::ScreenUi() {
  IMGUI_CHECKVERSION();
  // Remembered so that creating this object does not take the current context away from other
  // ImGui users; it is put back once the backend is set up.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file written next to the game
  io.LogFilename = nullptr;
  const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing, so a system
  // without this font falls back to ImGui's built-in one.
  if (!std::filesystem::exists(font, ec) ||
      !io.Fonts->AddFontFromFileTTF(font, kBaseFontPixels * 2))
    io.Fonts->AddFontDefault();
  ImGuiStyle& style = ImGui::GetStyle();
  style.FrameRounding = 12;
  style.GrabRounding = 12;
  style.GrabMinSize = 28;
  style.FramePadding = {12, 10};
  style.WindowBorderSize = 0;
  // The backend keeps its state in the current ImGui context, so context_ has to be current here.
  ImGui_ImplOpenGL3_Init("#version 330 core");
  if (previous) ImGui::SetCurrentContext(previous);
}

ScreenUi::~ScreenUi() {
  // The backend is shut down through the current context and must go before the context that holds
  // its state is destroyed.
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(context_);
}

void ScreenUi::draw(World& world, const CameraView& view, int width, int height, float deltaSeconds,
                    const PointerState& pointer, const std::vector<std::string>& statusLines) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
  // ImGui needs a positive time step, so a paused or first frame with 0 seconds counts as a
  // sixtieth of a second.
  io.DeltaTime = deltaSeconds > 0 ? deltaSeconds : 1.0f / 60;
  io.MousePos = {pointer.position.x, pointer.position.y};
  io.MouseDown[0] = pointer.down;
  // The font is made at twice the base size; a phone-sized picture shows it at about 1x.
  fontScale_ = std::clamp(static_cast<float>(std::min(width, height)) / 720.0f, 0.35f, 1.5f);
  io.FontGlobalScale = fontScale_;

  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  // Pointers handed out by find, and references into widgets(), lose their elements here.
  widgets_.clear();
  drawWorldLabels(world, view, width, height);
  drawCanvases(world, width, height);
  drawStatus(statusLines);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  wantsPointer_ = io.WantCaptureMouse;
}

const WidgetRect* ScreenUi::find(const Component& widget) const {
  // Compares addresses, so the component must be the very object that was drawn. A slider with an
  // empty range has no entry and yields null.
  for (const WidgetRect& r : widgets_)
    if (r.widget == &widget) return &r;
  return nullptr;
}

void ScreenUi::drawWorldLabels(World& world, const CameraView& view, int width, int height) {
  // The background list lies behind all ImGui windows, so labels never cover a canvas.
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  ImFont* font = ImGui::GetFont();
  // The font size already includes the frame's scale. It does not depend on distance, so far
  // labels are as large as near ones.
  const float size = ImGui::GetFontSize() * 0.8f;
  for (Text* text : world.findObjectsOfType<Text>()) {
    if (!text->enabled() || text->text().empty() || underCanvas(text->transform())) continue;
    const auto at = projectToPixels(view, text->transform().position(), width, height);
    // A position without a projection has no place on the screen, so its label is skipped.
    if (!at) continue;
    const char* begin = text->text().c_str();
    const char* end = begin + text->text().size();
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, begin, end);
    const ImVec2 corner{at->x - extent.x / 2, at->y - extent.y / 2};
    // The dark copy goes in first, because later entries of a draw list paint over earlier ones.
    list->AddText(font, size, {corner.x + 1.5f, corner.y + 1.5f}, IM_COL32(0, 0, 0, 160), begin,
                  end);
    list->AddText(font, size, corner, toImColor(text->color()), begin, end);
  }
}

void ScreenUi::drawCanvases(World& world, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  int index = 0;
  for (Canvas* canvas : world.findObjectsOfType<Canvas>()) {
    if (!canvas->enabled()) continue;
    CanvasItems items;
    gather(canvas->transform(), true, false, items);
    // An empty canvas gets no window: a touchable one would cover the screen and capture the
    // pointer with nothing to press.
    if (items.column.empty() && items.sliders.empty()) continue;
    // The raycaster must sit on the canvas object itself; one on a parent or child does not count.
    const bool touchable = enabledComponent<UIRaycaster>(canvas->gameObject()) != nullptr;

    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({w, h});
    // The window is only an invisible full-screen layer. Keeping it from coming to the front on
    // focus stops a touch from changing the order in which canvases overlap.
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                             ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoBringToFrontOnFocus |
                             ImGuiWindowFlags_NoFocusOnAppearing;
    if (!touchable) flags |= ImGuiWindowFlags_NoInputs;
    ImGui::PushID(index++);
    // ImGui tells windows apart by name alone, not by the ID stack, so the number in the name
    // keeps two canvases from sharing a window.
    ImGui::Begin(("##canvas" + std::to_string(index)).c_str(), nullptr, flags);

    // Texts and buttons in a column from the top, centred.
    float y = h * 0.06f;
    for (Component* c : items.column) {
      // The component's address goes into the ID, so two buttons with the same label stay separate
      // widgets.
      ImGui::PushID(c);
      if (auto* text = dynamic_cast<Text*>(c)) {
        const ImVec2 extent = ImGui::CalcTextSize(text->text().c_str());
        ImGui::SetCursorPos({(w - extent.x) / 2, y});
        ImGui::PushStyleColor(ImGuiCol_Text, toImColor(text->color()));
        ImGui::TextUnformatted(text->text().c_str());
        ImGui::PopStyleColor();
        y += extent.y + h * 0.015f;
      } else if (auto* button = dynamic_cast<Button*>(c)) {
        const float bw = w * 0.5f;
        ImGui::SetCursorPos({(w - bw) / 2, y});
        ImGui::BeginDisabled(!button->interactable());
        // The click runs inside the frame, at the moment ImGui reports it. A button that is not
        // interactable is drawn dimmed and reports none.
        if (ImGui::Button(buttonLabel(*button).c_str(), {bw, 0})) button->click();
        ImGui::EndDisabled();
        widgets_.push_back({button,
                            {ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                            {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}});
        // A frame is the font size plus 10 pixels of padding above and below. With a 36 pixel font
        // and a height of 1000, the next item starts 56 + 20 = 76 pixels lower.
        y += ImGui::GetFrameHeight() + h * 0.02f;
      }
      ImGui::PopID();
    }

    // Sliders along the bottom, the first lowest.
    float bottom = h * 0.92f;
    for (Slider* slider : items.sliders) {
      ImGui::PushID(slider);
      const float sw = w * 0.8f;
      // With 56 pixel frames and a height of 1000, the first slider spans 864 to 920 and the
      // second ends at 920 - 56 - 30 = 834.
      ImGui::SetCursorPos({(w - sw) / 2, bottom - ImGui::GetFrameHeight()});
      ImGui::SetNextItemWidth(sw);
      float v = slider->value();
      const float lo = slider->minValue(), hi = slider->maxValue();
      // Without a range there is nothing to drag, so no slider is drawn, but its row stays
      // reserved and the others do not shift.
      if (hi > lo) {
        // ImGui edits the copy v and returns true only on a change, so an untouched slider is
        // never written to.
        if (ImGui::SliderFloat("##slider", &v, lo, hi, "", ImGuiSliderFlags_AlwaysClamp))
          slider->setValue(v);
        // Asks about the last item, so it must directly follow SliderFloat. The final value is set
        // before release runs.
        if (ImGui::IsItemDeactivated()) slider->release();
        widgets_.push_back({slider,
                            {ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                            {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}});
      }
      bottom -= ImGui::GetFrameHeight() + h * 0.03f;
      ImGui::PopID();
    }
    // End comes before PopID because the ID was pushed before Begin, outside this window.
    ImGui::End();
    ImGui::PopID();
  }
}

void ScreenUi::drawStatus(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  // The foreground list lies above all windows, so the lines stay readable over a canvas.
  ImDrawList* list = ImGui::GetForegroundDrawList();
  const float size = ImGui::GetFontSize() * 0.6f;
  float y = 6;
  for (const std::string& line : lines) {
    list->AddText(ImGui::GetFont(), size, {7, y + 1}, IM_COL32(0, 0, 0, 200), line.c_str());
    list->AddText(ImGui::GetFont(), size, {6, y}, IM_COL32(255, 255, 160, 255), line.c_str());
    // At a font size of 36 a line is 21.6 pixels high, so lines start 23.6 pixels apart.
    y += size + 2;
  }
}

}  // namespace tl::render
