#pragma once
// NavigationController: switches the screens on and off and keeps the history of the
// screens shown, the current one on top. A stack screen replaces the current one (the
// history then keeps at most 20 entries, the oldest going first); a modal screen is laid
// over it. On the Android platform the back key, while held, goes back one screen a frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "ui/NavigationProvider.h"
#include "ui/NavigationScreen.h"

class NavigationController : public tl::Component {
  TL_COMPONENT(NavigationController)
 public:
  static constexpr std::size_t kHistoryLimit = 20;

  // Goes to the first screen of that name, by its kind; nothing when no screen bears the
  // name, when it is already on top, or when the history is empty.
  void NavigateByName(std::string name);
  // Back to the previous screen; nothing with a history of one entry or none.
  void GoBack();
  // Lays the screen over the current one, which stays active; also on an empty history.
  void ShowModal(const NavigationScreen& screen);
  // Deactivates and removes the top entry, whatever its kind; the new top is not touched.
  void CloseModal();
  // Deactivates every screen; the history stays as it is.
  void HideAll();

  void Start() override;
  void Update() override;

  // The history, bottom first, and the screens, as records.
  std::vector<NavigationScreen> History() const;
  std::vector<NavigationScreen> Screens() const;

 private:
  using ScreenPtr = std::shared_ptr<NavigationScreen>;

  ScreenPtr GetScreenByName(const std::string& name) const;
  void Navigate(const ScreenPtr& screen);
  void ShowModal(const ScreenPtr& screen);

  std::vector<tl::Ref<NavigationProvider>> _screens;  // level data; the first is the start
  std::vector<ScreenPtr> _navigationScreens;
  std::vector<ScreenPtr> _history;  // the back is the top
};
