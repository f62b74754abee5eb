#pragma once
// UnitInterraction: the contact component of the squad's figures and of the neutral
// figures waiting on the track. It holds two flags other components read and write and
// two callbacks through which the figure reports its own death and a neutral figure it
// has touched. What a contact means:
//   - solid or trigger contact with an idle enemy (layer 13): the enemy is destroyed;
//   - solid or trigger contact with a lethal object (layer 6): the figure reports its
//     death and is destroyed;
//   - solid contact with a recruitable neutral figure (layer 7, isRecruited): the line
//     "INTERRACT" and the recruit callback with that figure.
// Destroying the component, alone or with its object, reports the death once more; the
// squad ignores a report for a figure it no longer holds.
#include <functional>

#include "platform/core/Component.h"

namespace tl {
class GameObject;
}

class UnitInterraction : public tl::Component {
  TL_COMPONENT(UnitInterraction)
 public:
  using Callback = std::function<void(tl::GameObject*)>;

  static constexpr int kLethalLayer = 6;
  static constexpr int kNeutralLayer = 7;
  static constexpr int kEnemyLayer = 13;

  // Free to be claimed as a victim by an enemy; cleared once one claims the figure.
  bool canBeTarget = true;
  // On a neutral figure: it may be recruited. Cleared when the figure joins the squad.
  bool isRecruited = false;
  // Called with this figure's own object when it dies.
  Callback onKilled;
  // Called with the neutral figure this one has touched.
  Callback onAdd;

  // Replaces both callbacks.
  void Register(Callback onKilledOutside, Callback onAddOutside);

  void OnCollisionEnter(const tl::Collision& collision) override;
  void OnTriggerEnter(tl::Collider& other) override;
  void OnDestroy() override;

 private:
  // The rules a trigger shares with a solid contact; true when one of them applied.
  bool KillOrDie(tl::GameObject& other);
};
