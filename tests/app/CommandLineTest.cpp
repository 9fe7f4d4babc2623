// What the lastbell command line accepts, and the clear refusals.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace lb::app {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, NoArgumentsOpensTheWindow) {
    const ParsedCommandLine p = ParseCommandLine({});
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.options.mode, AppMode::Window);
}

// The seed is the largest 64-bit unsigned value. Reading it through a signed integer or a double
// would not give it back exactly.
TEST(CommandLine, HeadlessTakesEverySetting) {
    const ParsedCommandLine p =
        ParseCommandLine({"--headless", "--script", "run.txt", "--content", "c", "--prefs",
                          ":memory:", "--seed", "18446744073709551615", "--size", "800x600"});
    ASSERT_EQ(p.error, "");
    const AppOptions& o = p.options;
    EXPECT_EQ(o.mode, AppMode::Headless);
    EXPECT_EQ(o.script, "run.txt");
    EXPECT_EQ(o.contentDir, std::filesystem::path("c"));
    EXPECT_EQ(o.prefsPath, std::filesystem::path(":memory:"));
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
}

// --script comes before --headless here, so whether the two belong together can only be judged
// once all the arguments are read. A lone '-' counts as a value and not as an option.
TEST(CommandLine, DefaultsAndEqualsFormsAndStandardInput) {
    const ParsedCommandLine p = ParseCommandLine({"--script=-", "--headless", "--seed=7"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.script, "-");
    EXPECT_EQ(p.options.seed, 7u);
    // An absent path stays an empty optional, which lets the caller tell "not given" from a path.
    EXPECT_FALSE(p.options.contentDir.has_value());
    EXPECT_FALSE(p.options.prefsPath.has_value());
    EXPECT_EQ(p.options.width, 1280);
    EXPECT_EQ(p.options.height, 720);
}

TEST(CommandLine, CheckHelpAndVersion) {
    EXPECT_EQ(ParseCommandLine({"check"}).options.mode, AppMode::Check);
    const ParsedCommandLine c = ParseCommandLine({"check", "--content", "x"});
    EXPECT_EQ(c.options.mode, AppMode::Check);
    EXPECT_EQ(c.options.contentDir, std::filesystem::path("x"));
    EXPECT_EQ(ParseCommandLine({"--help"}).options.mode, AppMode::Help);
    // --headless without a script is refused on its own, but with --help beside it the mode is
    // still Help.
    EXPECT_EQ(ParseCommandLine({"--headless", "--help"}).options.mode, AppMode::Help);
    EXPECT_EQ(ParseCommandLine({"--version"}).options.mode, AppMode::Version);
    EXPECT_NE(UsageText().find("lastbell check [--content DIR]"), std::string::npos);
}

TEST(CommandLine, TheWindowTakesItsOptions) {
    // Flags and options with values are mixed on purpose-free order: the flag --touch stands
    // between two options and must not swallow the next argument.
    const ParsedCommandLine p = ParseCommandLine(
        {"--fullscreen", "--size", "1920x1080", "--touch", "--fps-cap", "30", "--prefs", "p.sqlite", "--content",
         "c", "--scene", "Menu"});
    ASSERT_EQ(p.error, "");
    const AppOptions& o = p.options;
    EXPECT_EQ(o.mode, AppMode::Window);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.touch);
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_EQ(o.fpsCap, 30);
    EXPECT_EQ(o.prefsPath, std::filesystem::path("p.sqlite"));
    EXPECT_EQ(o.contentDir, std::filesystem::path("c"));

    const ParsedCommandLine w = ParseCommandLine({"--windowed", "--fps-cap=0"});
    ASSERT_EQ(w.error, "");
    EXPECT_FALSE(w.options.fullscreen);
    EXPECT_EQ(w.options.fpsCap, 0) << "0: no cap beyond vsync";
    // Without the option the cap is 120, so the 0 above comes from the argument and is not just a
    // value left unset.
    EXPECT_EQ(ParseCommandLine({}).options.fpsCap, 120);
    // Each entry is searched for as it stands, so those with a placeholder, such as "--size WxH",
    // also fix the placeholder's spelling.
    for (const char* flag : {"--fullscreen", "--windowed", "--size WxH", "--prefs", "--content", "--touch",
                             "--fps-cap N", "--help", "--version"})
        EXPECT_NE(UsageText().find(flag), std::string::npos) << flag;
}

// A command line to refuse and its complete message. The text is compared whole, so new wording in
// the parser needs the same change here.
struct BadCase {
    Args args;
    const char* error;
};

TEST(CommandLine, BadArgumentsAreRefusedWithAClearMessage) {
    // Several rows sit just outside a range: 18446744073709551616 is one above the largest seed
    // and 1001 is one above the highest cap. "12abc" and "60fps" must be refused whole, not read
    // as 12 and 60. An option is not taken as the value of the one before it, so "--script --seed
    // 3" lacks its FILE, while "-1" after --seed is taken as a value and quoted in the message.
    // Options that exclude each other appear in both orders with the same message.
    const BadCase cases[] = {
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"play"}, "unknown argument 'play'"},
        {{"--headless"}, "--headless needs --script FILE (or --script - for standard input)"},
        {{"--script", "a.txt"}, "--script needs --headless (the window runs no scripts)"},
        {{"--headless", "--script"}, "--script needs a FILE (or - for standard input)"},
        {{"--headless", "--script", "--seed", "3"},
         "--script needs a FILE (or - for standard input)"},
        {{"--headless", "--script", "a", "--script", "b"}, "--script is given twice"},
        {{"--headless", "--headless", "--script", "a"}, "--headless is given twice"},
        {{"--headless", "--script", "a", "--seed", "-1"},
         "--seed needs a whole number from 0 to 18446744073709551615, got '-1'"},
        {{"--headless", "--script", "a", "--seed", "18446744073709551616"},
         "--seed needs a whole number from 0 to 18446744073709551615, got '18446744073709551616'"},
        {{"--headless", "--script", "a", "--seed", "12abc"},
         "--seed needs a whole number from 0 to 18446744073709551615, got '12abc'"},
        {{"--headless", "--script", "a", "--size", "800"},
         "--size needs WxH in pixels (each 1 to 16384), got '800'"},
        {{"--headless", "--script", "a", "--size", "0x600"},
         "--size needs WxH in pixels (each 1 to 16384), got '0x600'"},
        {{"--headless", "--script", "a", "--size", "800x-6"},
         "--size needs WxH in pixels (each 1 to 16384), got '800x-6'"},
        {{"--headless", "--script", "a", "--size", "99999x600"},
         "--size needs WxH in pixels (each 1 to 16384), got '99999x600'"},
        {{"--headless", "--script", "a", "--content"}, "--content needs a DIR"},
        {{"--headless", "--script", "a", "--content="}, "--content needs a DIR"},
        {{"--headless", "--script", "a", "--prefs"}, "--prefs needs a PATH (or :memory:)"},
        {{"--headless=yes", "--script", "a"}, "--headless takes no value"},
        {{"check", "--seed", "3"}, "check takes only --content DIR"},
        {{"check", "--headless", "--script", "a"}, "check takes only --content DIR"},
        {{"--content", "c", "check"}, "'check' must come first: lastbell check [--content DIR]"},
        {{"--fullscreen", "--windowed"}, "--fullscreen and --windowed cannot both be given"},
        {{"--windowed", "--fullscreen"}, "--fullscreen and --windowed cannot both be given"},
        {{"--windowed=yes"}, "--windowed takes no value"},
        {{"--fps-cap"}, "--fps-cap needs a whole number from 0 (no cap) to 1000, got ''"},
        {{"--fps-cap", "-5"}, "--fps-cap needs a whole number from 0 (no cap) to 1000, got '-5'"},
        {{"--fps-cap", "1001"}, "--fps-cap needs a whole number from 0 (no cap) to 1000, got '1001'"},
        {{"--fps-cap", "60fps"}, "--fps-cap needs a whole number from 0 (no cap) to 1000, got '60fps'"},
        {{"--fps-cap", "30", "--fps-cap", "60"}, "--fps-cap is given twice"},
        {{"--headless", "--script", "a", "--fps-cap", "30"},
         "--touch, --fullscreen, --windowed, --fps-cap, --scene, --frames and --screenshot are for the window"},
        {{"--fullscren"}, "unknown argument '--fullscren'"},
    };
    for (const BadCase& c : cases) {
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        // A failed row does not end the loop, so one run shows all the rows that differ, each
        // named by its joined arguments.
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error) << joined;
    }
}

}  // namespace
}  // namespace lb::app
