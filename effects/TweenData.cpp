#include "effects/TweenData.h"

TL_DEFINE_ENUM(KinetraType, "KinetraType", {{0, "Move"}, {1, "Rotate"}, {2, "Scale"}});
TL_DEFINE_ENUM(DOSequenceType, "DOSequenceType", {{0, "Append"}, {1, "Join"}});
TL_DEFINE_ENUM(DOLocationType, "DOLocationType", {{0, "Local"}, {1, "World"}});

TL_DESCRIBE_RECORD(TweenData) {
  r.field("type", &TweenData::type);
  r.field("sequenceType", &TweenData::sequenceType);
  r.field("value", &TweenData::value);
  r.field("duration", &TweenData::duration);
  r.field("ease", &TweenData::ease);
  r.field("rotateMode", &TweenData::rotateMode);
  r.field("additive", &TweenData::additive);
}
