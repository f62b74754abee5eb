#pragma once
// UnitRoster: what the holder of the walking squad offers to components below it that take
// a figure away (an enemy's duel): they report the loss without knowing who holds the squad.
// The units controller is the one roster of a level.
namespace tl {
class GameObject;
}

class UnitRoster {
 public:
  // Takes the figure out of the squad; a figure the roster does not hold is ignored.
  virtual void OnUnitKilled(tl::GameObject* unit) = 0;

  // The level's roster found the way the units controller's own lookup finds it (so it is
  // kept across loads like any singleton), or nullptr after the lookup's error line.
  static UnitRoster* Find();

 protected:
  ~UnitRoster() = default;
  // The roster as its own singleton lookup returns it.
  virtual UnitRoster* AsInstance() = 0;
};
