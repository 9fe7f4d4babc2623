// --safe-area L,T,R,B: a pretend notch for the window, given in pixels; bad
// values are refused with one line (the program then exits with 2).
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb::app {
namespace {

// Feeds argument lists to ParseCommandLine and checks either the parsed insets or the exact error
// text. Accepted values end up in options.safeArea with the mode left at Window; refusals are a
// table of cases run through one parameterised test.
TEST(SafeAreaOption, TheWindowTakesFourPixelInsetsInEitherSpelling) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--safe-area", "88,0,30,21"}, std::vector<std::string>{"--safe-area=88,0,30,21"},
          std::vector<std::string>{"--touch", "--safe-area", "88,0,30,21", "--size", "1280x720"}}) {
        const ParsedCommandLine p = ParseCommandLine(args);
        ASSERT_EQ(p.error, "") << args[0];
        EXPECT_EQ(p.options.mode, AppMode::Window);
        EXPECT_EQ(p.options.safeArea, (SafeInsets{88, 0, 30, 21}));
    }
    EXPECT_TRUE(ParseCommandLine({}).options.safeArea.none()) << "no cut-outs unless asked";
}

struct BadCase {
    std::vector<std::string> args;
    std::string error;
};

class SafeAreaOptionRefusal : public ::testing::TestWithParam<BadCase> {};

TEST_P(SafeAreaOptionRefusal, OneClearLine) {
    const BadCase& c = GetParam();
    const ParsedCommandLine p = ParseCommandLine(c.args);
    EXPECT_EQ(p.error, c.error);
    // The message must stay on one line, whatever value it quotes.
    EXPECT_EQ(p.error.find('\n'), std::string::npos);
}

// The refused value follows in quotes, so the cases below append only that part.
const std::string kNeeds = "--safe-area needs L,T,R,B: four whole numbers of pixels from 0 to 16384, got ";

// An option that follows directly is not swallowed as the value: "--safe-area --touch" reports an
// empty one. Three numbers, a negative and 20000, above the 16384 limit, share one message.
// Repeating the option is refused even with equal values, and valid insets are refused outside
// window mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeAreaOptionRefusal,
    ::testing::Values(BadCase{{"--safe-area"}, kNeeds + "''"},
                      BadCase{{"--safe-area", "--touch"}, kNeeds + "''"},
                      BadCase{{"--safe-area", "10,20,30"}, kNeeds + "'10,20,30'"},
                      BadCase{{"--safe-area=-4,0,0,0"}, kNeeds + "'-4,0,0,0'"},
                      BadCase{{"--safe-area", "0,0,0,20000"}, kNeeds + "'0,0,0,20000'"},
                      BadCase{{"--safe-area", "1,2,3,4", "--safe-area", "1,2,3,4"}, "--safe-area is given twice"},
                      BadCase{{"--headless", "--script", "-", "--safe-area", "0,40,0,0"},
                              "--safe-area is for the window"},
                      BadCase{{"check", "--safe-area", "0,40,0,0"}, "--safe-area is for the window"}));

}  // namespace
}  // namespace lb::app
