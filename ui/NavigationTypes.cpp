/*
 * Ties the stored numbers and names of both enums together; the numbers have to match the
 * enumerators in the header, such as 2 for Modal.
 */
#include "ui/NavigationTypes.h"

TL_DEFINE_ENUM(NavigationType, "NavigationType",
               {{0, "Stack", "replaces the current screen"},
                {2, "Modal", "is laid over the current screen"}});
TL_DEFINE_ENUM(TabsNames, "TabsNames",
               {{0, "Null", "no tab"},
                {1, "Main", "the main tab"},
                {2, "Rating", "the rating tab"},
                {3, "Rewards", "the rewards tab"},
                {4, "Profile", "the profile tab"}});
