/*
 * Checks the two components that report unit numbers. UnitCountPresenter copies each count the
 * UnitsController announces into a Text while it is enabled, and does not ask for the current
 * count itself. UnitCounter keeps its own number and announces it on the first frame and after
 * each later change. References and the starting count are set inside a CreationBatch, so they are
 * in place when the components wake.
 */
#include <string>
#include <vector>

#include "SquadFixture.h"
#include "control/UnitCountPresenter.h"
#include "control/UnitCounter.h"
#include "platform/ui/Text.h"

namespace squad_test {
namespace {

TEST_F(SquadTest, PresenterShowsEachAnnouncedCountWhileEnabled) {
  tl::GameObject& figure = figureTemplate();
  game();
  UnitsController& squad = controller(2, &figure);
  UnitCountPresenter* presenter = nullptr;
  tl::Text* text = nullptr;
  {
    tl::World::CreationBatch batch(world);
    tl::GameObject& label = world.createObject("label");
    text = &label.addComponent<tl::Text>();
    presenter = &label.addComponent<UnitCountPresenter>();
    setField(*presenter, "unitsController", ref(squad));
    setField(*presenter, "text", ref(*text));
  }
  EXPECT_EQ(text->text(), "");  // not refreshed on enabling
  // Switching off must unsubscribe; otherwise each round would add another listener and the size
  // below would exceed 1.
  for (int i = 0; i < 2; ++i) {
    presenter->setEnabled(false);
    presenter->setEnabled(true);
  }
  EXPECT_EQ(squad.OnUnitsCountChangedToPresent.size(), 1u);  // listening once
  squad.OnUnitKilled(squad.units.front().get());
  EXPECT_EQ(text->text(), "1");
  presenter->setEnabled(false);
  // The squad falls to 0 here, but the label keeps "1" even after enabling, since it changes only
  // on an announcement.
  squad.OnUnitKilled(squad.units.front().get());
  presenter->setEnabled(true);
  EXPECT_EQ(text->text(), "1");  // the count announced while disabled is missed
}

TEST_F(SquadTest, PresenterShowsZeroAfterTheLastKill) {
  tl::GameObject& figure = figureTemplate();
  game();
  UnitsController& squad = controller(1, &figure);
  auto& text = world.createObject("label").addComponent<tl::Text>();
  UnitCountPresenter* presenter = nullptr;
  {
    tl::World::CreationBatch batch(world);
    presenter = &world.createObject("presenter").addComponent<UnitCountPresenter>();
    setField(*presenter, "unitsController", ref(squad));
    setField(*presenter, "text", ref(text));
  }
  // Zero has to be announced and shown like any other count, not treated as nothing to display.
  squad.OnUnitKilled(squad.units.front().get());
  EXPECT_EQ(text.text(), "0");
}

TEST_F(SquadTest, PresenterWithoutAControllerOrLabelDoesNothing) {
  // Neither reference is set, so enabling, disabling and a frame must all cope with null; getting
  // through them is the whole check.
  auto& presenter = world.createObject("presenter").addComponent<UnitCountPresenter>();
  presenter.setEnabled(false);
  presenter.setEnabled(true);
  frames(1);
  SUCCEED();
}

TEST_F(SquadTest, CounterAnnouncesItsStartAndEveryChangeWithoutALowerBound) {
  UnitCounter* counter = nullptr;
  std::vector<int> heard;
  {
    tl::World::CreationBatch batch(world);
    counter = &world.createObject("counter").addComponent<UnitCounter>();
    setField(*counter, "count", std::int64_t{1});
  }
  counter->AddUnit();  // nobody listens yet: the count changes silently
  EXPECT_EQ(counter->count, 2);
  counter->OnUnitCountChange.subscribe([&](int n) { heard.push_back(n); });
  frames(1);  // the first frame announces the count
  counter->RemoveUnit();
  counter->RemoveUnit();
  counter->RemoveUnit();
  // The start value 1 became 2 unheard, so the list opens with 2 and then follows three removals
  // past zero to -1.
  EXPECT_EQ(heard, (std::vector<int>{2, 1, 0, -1}));
}

}  // namespace
}  // namespace squad_test
