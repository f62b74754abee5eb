#include "ui/NavigationTypes.h"

TL_DEFINE_ENUM(NavigationType, "NavigationType", {{0, "Stack"}, {2, "Modal"}});
TL_DEFINE_ENUM(TabsNames, "TabsNames",
               {{0, "Null"}, {1, "Main"}, {2, "Rating"}, {3, "Rewards"}, {4, "Profile"}});
