/*
 * Takes a layer-9 object out of the squad, strips its walker and body, and adds a MoveCenter aimed
 * at the patch. The units list is both the record of captures and the guard against repeats and a
 * fourth figure.
 */
#include "hazards/OilPart.h"

#include <algorithm>

#include "control/UnitMovement.h"
#include "control/UnitsController.h"
#include "hazards/MoveCenter.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

TL_DESCRIBE(OilPart) {
  d.summary("an oil patch: captures up to three squad figures and slides them to its middle");
  d.runtime("units", &OilPart::units).describe("the units captured, at most 3");
}

void OilPart::OnTriggerEnter(tl::Collider& other) {
  tl::GameObject& unit = other.gameObject();
  if (unit.layer() != kUnitLayer) return;
  // A figure entering again (a second collider, or back in after sliding) is captured once.
  if (std::find(units.begin(), units.end(), tl::Ref<tl::GameObject>(&unit)) != units.end()) return;
  // A figure turned away here keeps its squad place and its components.
  if (static_cast<int>(units.size()) >= kCapacity) return;
  if (UnitsController* controller = UnitsController::Instance()) controller->OnUnitKilled(&unit);
  units.emplace_back(&unit);
  if (auto* walker = unit.getComponent<UnitMovement>()) tl::Destroy(*walker);
  // A dynamic body would compete with MoveCenter, which sets the transform's position directly.
  if (auto* body = unit.getComponent<tl::Rigidbody>()) tl::Destroy(*body);
  // The random time lets figures caught together stop sliding at different moments.
  unit.addComponent<MoveCenter>().Configure(transform().position(),
                                            tl::Random::range(kMinSlideTime, kMaxSlideTime));
}
