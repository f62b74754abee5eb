// The tween settings as level data names them.
#include <vector>

#include "platform/core/Describe.h"
#include "platform/tween/Tween.h"

namespace {

std::vector<tl::EnumDesc::Item> easeItems() {
  std::vector<tl::EnumDesc::Item> items;
  for (int i = 0; i < tl::easeCount; ++i)
    items.push_back({i, std::string(tl::easeName(static_cast<tl::Ease>(i)))});
  return items;
}

}  // namespace

TL_DEFINE_ENUM(tl::Ease, "Ease", easeItems())
TL_DEFINE_ENUM(tl::RotateMode, "RotateMode",
               {{0, "fast"}, {1, "fast-beyond-360"}, {2, "world-axis-add"}, {3, "local-axis-add"}})
TL_DEFINE_ENUM(tl::LoopType, "LoopType", {{0, "restart"}, {1, "yoyo"}, {2, "incremental"}})
TL_DEFINE_ENUM(tl::UpdateType, "UpdateType",
               {{0, "normal"}, {1, "late"}, {2, "fixed"}, {3, "manual"}})
