/*
 * Gives the step record and its enumerations the names, numbers and descriptions by which data
 * refers to them.
 */
#include "effects/TweenData.h"

// The numbers here and below repeat the enumerators' values in the header, so a change to one must
// be made in both.
TL_DEFINE_ENUM(KinetraType, "KinetraType",
               {{0, "Move", "moves to a position"},
                {1, "Rotate", "turns to Euler angles"},
                {2, "Scale", "scales to a size"}});
TL_DEFINE_ENUM(DOSequenceType, "DOSequenceType",
               {{0, "Append", "starts after the steps before it"},
                {1, "Join", "runs together with the step before it"}});
TL_DEFINE_ENUM(DOLocationType, "DOLocationType",
               {{0, "Local", "in the parent's coordinates"}, {1, "World", "in world coordinates"}});

TL_DESCRIBE_RECORD(TweenData) {
  r.field("type", &TweenData::type).describe("what the step animates");
  r.field("sequenceType", &TweenData::sequenceType)
      .describe("how the step is placed in a sequence");
  r.field("value", &TweenData::value)
      .describe(
          "target: a position (m), Euler angles (degrees) or a scale; an offset when additive");
  r.field("duration", &TweenData::duration).describe("duration of the step", "s");
  r.field("ease", &TweenData::ease).describe("curve of the step");
  r.field("rotateMode", &TweenData::rotateMode).describe("how a Rotate step reaches its target");
  // With this set, a Move step of value (0, 2, 0) on an object at (0, 1, 0) aims for (0, 3, 0);
  // without it, for (0, 2, 0).
  r.field("additive", &TweenData::additive).describe("the target is the current value plus value");
}
