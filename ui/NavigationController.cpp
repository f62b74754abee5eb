/*
 * Keeps one shared record for each live provider and switches these records on and off. The
 * history points to the same records, or to a copy when ShowModal gets a foreign screen, so one
 * record can stand in it several times. Start has to fill the history first, because
 * NavigateByName does nothing while it is empty. NavigateByName picks Navigate or the private
 * ShowModal by the screen's kind; GoBack and CloseModal take the top entry off again.
 */
#include "ui/NavigationController.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Describe.h"
#include "platform/core/World.h"

TL_DESCRIBE(NavigationController) {
  d.summary("screen navigation: a history of stack and modal screens, the back key on Android");
  d.field("_screens", &NavigationController::_screens)
      .describe("the screens; the first is shown at start")
      .minCount(1);
  d.runtimeValue<std::vector<NavigationScreen>>(
       "_navigationScreens", [](const NavigationController& c) { return c.Screens(); })
      .describe("one screen for each provider, in the same order");
  d.runtimeValue<std::vector<NavigationScreen>>("_history", [](const NavigationController& c) {
     return c.History();
   }).describe("the screens shown, the current one last");
  d.operation("NavigateByName", &NavigationController::NavigateByName);
  d.operation("GoBack", &NavigationController::GoBack);
  // ShowModal is overloaded, so the cast is needed to pick the form that takes a record.
  d.operation("ShowModal", static_cast<void (NavigationController::*)(const NavigationScreen&)>(
                               &NavigationController::ShowModal));
  d.operation("CloseModal", &NavigationController::CloseModal);
  d.operation("HideAll", &NavigationController::HideAll);
}

namespace {
// Lower-casing lets "Android" and "android" both match; the unsigned char parameter keeps negative
// values, which are undefined behaviour, out of std::tolower.
bool onAndroid() {
  std::string platform = tl::Application::platform();
  std::transform(platform.begin(), platform.end(), platform.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return platform == "android";
}
}  // namespace

void NavigationController::Start() {
  _navigationScreens.clear();
  _history.clear();
  // A provider that is missing (never set, or destroyed) gives no screen.
  for (const auto& ref : _screens)
    if (const NavigationProvider* provider = ref.get())
      _navigationScreens.push_back(std::make_shared<NavigationScreen>(
          provider->canvas, provider->raycaster, provider->tabName, provider->navigationType,
          provider->name));
  if (_navigationScreens.empty()) return;
  // The first live provider gives the bottom entry; the other screens are not switched off here
  // and keep the state they had.
  _history.push_back(_navigationScreens.front());
  _history.back()->SetScreenActive(true);
}

// Held, not newly pressed: a long press goes back one screen every frame.
void NavigationController::Update() {
  if (onAndroid() && tl::Input::GetKey("Escape")) GoBack();
}

NavigationController::ScreenPtr NavigationController::GetScreenByName(
    const std::string& name) const {
  for (const ScreenPtr& screen : _navigationScreens)
    if (screen->name == name) return screen;
  return nullptr;
}

void NavigationController::NavigateByName(std::string name) {
  const ScreenPtr screen = GetScreenByName(name);
  // Compares pointers, not names: a copy on top that bears the same name does not count as already
  // shown.
  if (!screen || _history.empty() || _history.back() == screen) return;
  switch (screen->navigationType) {
    case NavigationType::Modal:
      ShowModal(screen);
      return;
    case NavigationType::Stack:
      Navigate(screen);
      return;
  }
}

void NavigationController::Navigate(const ScreenPtr& screen) {
  if (_history.empty()) return;
  _history.back()->SetScreenActive(false);
  _history.push_back(screen);
  screen->SetScreenActive(true);
  // With 20 entries the push makes 21, and dropping the bottom one leaves 20 again.
  if (_history.size() > kHistoryLimit) _history.erase(_history.begin());
}

// The match is by address. Since `own` is a ScreenPtr, the inner call reaches the private overload
// and does not recurse.
void NavigationController::ShowModal(const NavigationScreen& screen) {
  // One of the controller's own records keeps its identity; any other is taken as a copy.
  for (const ScreenPtr& own : _navigationScreens)
    if (own.get() == &screen) return ShowModal(own);
  ShowModal(std::make_shared<NavigationScreen>(screen));
}

void NavigationController::ShowModal(const ScreenPtr& screen) {
  _history.push_back(screen);
  screen->SetScreenActive(true);
}

void NavigationController::CloseModal() {
  if (_history.empty()) return;
  _history.back()->SetScreenActive(false);
  _history.pop_back();
}

void NavigationController::GoBack() {
  if (_history.size() <= 1) return;
  // Off must come before on: if the history is [A, A], both entries are one record, and the
  // reverse order would leave A switched off.
  _history.back()->SetScreenActive(false);
  _history.pop_back();
  _history.back()->SetScreenActive(true);
}

void NavigationController::HideAll() {
  for (const ScreenPtr& screen : _navigationScreens) screen->SetScreenActive(false);
}

// Returns copies, so changing a returned record's name or kind does not reach the controller.
std::vector<NavigationScreen> NavigationController::History() const {
  std::vector<NavigationScreen> out;
  for (const ScreenPtr& screen : _history) out.push_back(*screen);
  return out;
}

std::vector<NavigationScreen> NavigationController::Screens() const {
  std::vector<NavigationScreen> out;
  for (const ScreenPtr& screen : _navigationScreens) out.push_back(*screen);
  return out;
}
