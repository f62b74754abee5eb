// The types this module describes, for the loader, `troopline components` and the schema.
#include "effects/ColorChanger.h"
#include "effects/DOAnimation.h"
#include "effects/Flag.h"
#include "effects/RandomMove.h"
#include "effects/Rotator.h"
#include "effects/TweenData.h"
#include "platform/core/Describe.h"

void registerEffectsModule(tl::TypeRegistry& types) {
  tl::registerTypes<ColorChanger, DOAnimation, Flag, RandomMove, Rotator, KinetraType,
                    DOSequenceType, DOLocationType, TweenData>(types);
}
