/*
 * Checks the text that Log writes: how values are printed, how an event line names its caller, and
 * how a type name is cut out of a compiler's function signature. The first two are read back from
 * the captured log, the last is compared directly.
 */
#include "core/Log.h"

#include "GameCoreFixture.h"

// A caller of the game's own, in the global namespace as game types are.
class LogEventCaller {
 public:
  void Activate() { Log::Event(this, true); }
  void Rotate() { Log::Event(this, false); }
  void Report(int count) { Log::Event(this, count); }
  void Describe() { Log::Event(this, "open"); }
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
  // Whole floats lose their fraction, 0.1f prints without the digits a conversion to double would
  // show, and null gives empty text. The colour is copied as given, whether three digits or six.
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
  // A bool argument adds nothing to the line, so true and false read alike; a number or text is
  // appended after another >.
  EXPECT_EQ(info(), (Strings{
                        "<color=#f00>> LogEventCaller > Activate</color>",
                        "<color=#f00>> LogEventCaller > Rotate</color>",
                        "<color=#f00>> LogEventCaller > Report > 7</color>",
                        "<color=#f00>> LogEventCaller > Describe > open</color>",
                    }));
}

TEST(LogCallerTest, TypeNamesReadTheSameFromEitherCompilersSignature) {
  struct Case {
    const char* signature;
    const char* type;
  };
  // The name ends at a semicolon or at the bracket closing the argument list. Holder<Item[2]>
  // shows that the first ] may still belong to the type, and a signature without the marker gives
  // an empty name.
  for (const Case& c : {
           Case{"static std::string_view Log::typeName() [with T = BarrelTrap; "
                "std::string_view = std::basic_string_view<char>]",
                "BarrelTrap"},
           Case{"static std::string_view Log::typeName() [T = BarrelTrap]", "BarrelTrap"},
           Case{"static std::string_view Log::typeName() [T = ns::Foo]", "ns::Foo"},
           Case{"static std::string_view Log::typeName() [T = Holder<Item[2]>]", "Holder<Item[2]>"},
           Case{"no template argument", ""},
       }) {
    EXPECT_EQ(Log::typeNameFrom(c.signature), c.type) << c.signature;
  }
  // Runs the same extraction on the signature of the compiler building this test.
  EXPECT_EQ(Log::typeName<LogEventCaller>(), "LogEventCaller");
}

}  // namespace
}  // namespace gamecore_test
