#pragma once
// OwnMovement: marks a component that moves its figure on its own (the squad's walker, a
// wanderer). Whoever stops a figure for good (an enemy taking up a hunt or a duel) destroys
// these without needing to know which kind the figure carries.
class OwnMovement {
 public:
  virtual ~OwnMovement() = default;
};
