#pragma once
// UnitType: tells a melee attacker what kind of opponent it has touched.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"

class UnitType : public tl::Component {
  TL_COMPONENT(UnitType)
 public:
  enum class Type : std::int32_t { Melee = 0, Range = 1, Tower = 2, Boss = 3 };

  // Level data "type". The member cannot be called `type`: every component already has
  // the member function type() that returns its type description.
  Type unitType = Type::Melee;
};

TL_ENUM(UnitType::Type)
