// The tween settings as level data names them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/tween/Tween.h"

namespace {

// "in-out-cubic": "starts and ends slowly, on a cubic curve".
std::string easeMeaning(std::string_view name) {
  // Names like "internal-zero" hold a dash without following the way-and-curve pattern, so whole
  // names are matched before the split below.
  if (name == "unset") return "the default curve, out-quad";
  if (name == "linear") return "an even pace";
  if (name == "flash") return "runs to the end and back in flashes";
  if (name == "internal-zero") return "jumps to the end at once";
  if (name == "internal-custom") return "an even pace";
  // The last dash is the cut: "in-out-cubic" gives way "in-out" and curve "cubic", where the first
  // dash would leave "out-cubic" as the curve.
  const std::size_t dash = name.rfind('-');
  const std::string_view curve = name.substr(dash + 1);
  const std::string_view way = name.substr(0, dash);
  const std::string how = way == "in"    ? "starts slowly"
                          : way == "out" ? "ends slowly"
                                         : "starts and ends slowly";
  if (curve == "flash") return how + ", in flashes";
  if (curve == "elastic") return how + ", springing past the end";
  if (curve == "back") return how + ", first pulling back";
  if (curve == "bounce") return how + ", bouncing";
  // A curve not listed here keeps its own name, as "cubic" does, so only names that need another
  // word in the sentence have an entry.
  const std::string_view shape = curve == "quad"    ? "quadratic"
                                 : curve == "quart" ? "quartic"
                                 : curve == "quint" ? "quintic"
                                 : curve == "expo"  ? "exponential"
                                 : curve == "circ"  ? "circular"
                                                    : curve;
  // Tests the word after renaming, so "expo" has become "exponential" by now and takes "an".
  const char* article = shape == "exponential" ? "an" : "a";
  return how + ", on " + article + " " + std::string(shape) + " curve";
}

// Counts from 0 to easeCount - 1 and casts each number to Ease, so the enum's values must run from
// 0 without gaps for the table to cover them.
std::vector<tl::EnumDesc::Item> easeItems() {
  std::vector<tl::EnumDesc::Item> items;
  for (int i = 0; i < tl::easeCount; ++i)
    items.push_back({i, std::string(tl::easeName(static_cast<tl::Ease>(i))),
                     easeMeaning(tl::easeName(static_cast<tl::Ease>(i)))});
  return items;
}

}  // namespace

// This table is built from easeName; the three after it are written out by hand, so their numbers
// must be kept equal to the values declared in Tween.h.
TL_DEFINE_ENUM(tl::Ease, "Ease", easeItems())
TL_DEFINE_ENUM(tl::RotateMode, "RotateMode",
               {{0, "fast", "the shortest way, never beyond a full turn"},
                {1, "fast-beyond-360", "the full difference of the Euler angles"},
                {2, "world-axis-add", "adds the angles about the world axes"},
                {3, "local-axis-add", "adds the angles about the object's own axes"}})
TL_DEFINE_ENUM(tl::LoopType, "LoopType",
               {{0, "restart", "each loop starts again from the start"},
                {1, "yoyo", "each loop runs back the other way"},
                {2, "incremental", "each loop goes on from where the last ended"}})
TL_DEFINE_ENUM(tl::UpdateType, "UpdateType",
               {{0, "normal", "every frame"},
                {1, "late", "every frame, after the frame updates"},
                {2, "fixed", "every physics step"},
                {3, "manual", "only when stepped by code"}})
