#pragma once
// The kinds of screens and the tab names their providers carry.
#include <cstdint>

#include "platform/core/Describe.h"

// Stack replaces the current screen; Modal is laid over it. There is no value 1.
enum class NavigationType : std::int32_t { Stack = 0, Modal = 2 };
// Carried by providers for the game's menus; navigation does not read it.
enum class TabsNames : std::int32_t { Null = 0, Main = 1, Rating = 2, Rewards = 3, Profile = 4 };

TL_ENUM(NavigationType)
TL_ENUM(TabsNames)
