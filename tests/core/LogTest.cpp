#include "core/Log.h"

#include "GameCoreFixture.h"

// A caller of the game's own, in the global namespace as game types are.
class LogEventCaller {
 public:
  void Activate() { Log::Event(true); }
  void Rotate() { Log::Event(false); }
  void Report(int count) { Log::Event(count); }
  void Describe() { Log::Event("open"); }
};

namespace gamecore_test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(GameCoreTest, ValuesPrintInTheirOrdinaryTextForm) {
  Log::_(true, "00f");
  Log::_(false, "f00");
  Log::_(42, "f00");
  Log::_(-3L, "f00");
  Log::_(0.5f, "f00");
  Log::_(1.0f, "f00");
  Log::_(0.1f, "f00");
  Log::_(2.25, "f00");
  Log::_("> ENEMY FROMATION DESTROYED", "f00");
  Log::_(std::string("2 10"), "ff0000");
  Log::_(nullptr, "f00");
  EXPECT_EQ(info(), (Strings{
                        "<color=#00f>True</color>",
                        "<color=#f00>False</color>",
                        "<color=#f00>42</color>",
                        "<color=#f00>-3</color>",
                        "<color=#f00>0.5</color>",
                        "<color=#f00>1</color>",
                        "<color=#f00>0.1</color>",
                        "<color=#f00>2.25</color>",
                        "<color=#f00>> ENEMY FROMATION DESTROYED</color>",
                        "<color=#ff0000>2 10</color>",
                        "<color=#f00></color>",
                    }));
}

TEST_F(GameCoreTest, EventNamesTheCallingMethodAndItsType) {
  LogEventCaller caller;
  caller.Activate();
  caller.Rotate();
  caller.Report(7);
  caller.Describe();
  EXPECT_EQ(info(), (Strings{
                        "<color=#f00>> LogEventCaller > Activate</color>",
                        "<color=#f00>> LogEventCaller > Rotate</color>",
                        "<color=#f00>> LogEventCaller > Report > 7</color>",
                        "<color=#f00>> LogEventCaller > Describe > open</color>",
                    }));
}

TEST(LogCallerTest, SplitsCompilerFunctionNames) {
  struct Case {
    const char* name;
    const char* type;
    const char* method;
  };
  for (const Case& c : {
           Case{"void BarrelTrap::Activate()", "BarrelTrap", "Activate"},
           Case{"std::vector<int, std::allocator<int> > Foo::Units(int, float) const", "Foo",
                "Units"},
           Case{"const char* ns::Foo::Name()", "ns::Foo", "Name"},
           Case{"void Holder<T>::Run() [with T = int]", "Holder<T>", "Run"},
           Case{"WorldRotator::WorldRotator()", "WorldRotator", "WorldRotator"},
           Case{"BarrelTrap::Activate()::<lambda()>", "BarrelTrap", "Activate"},
           Case{"void Free(int)", "", "Free"},
       }) {
    const Log::Caller caller = Log::callerOf(c.name);
    EXPECT_EQ(caller.type, c.type) << c.name;
    EXPECT_EQ(caller.method, c.method) << c.name;
  }
}

}  // namespace
}  // namespace gamecore_test
