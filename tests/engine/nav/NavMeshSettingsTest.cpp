// Navigation settings as a scene file gives them.
#include "engine/nav/NavMeshSettings.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

using nlohmann::json;

// Reads navigation settings from JSON and checks the return value, the fields afterwards and the
// error lines put in the caller's list. A bad or unknown key costs only itself and the good keys
// beside it are still taken, whereas values that contradict each other change nothing. Mentions
// looks for a fragment in any of the lines, so tests can pin the key and value without fixing the
// whole wording.
bool Mentions(const std::vector<std::string>& errors, const std::string& part) {
    for (auto& e : errors)
        if (e.find(part) != std::string::npos) return true;
    return false;
}

TEST(NavMeshSettingsTest, ReadsEveryKeyGiven) {
    NavMeshSettings s;
    std::vector<std::string> errors;
    EXPECT_TRUE(
        s.Read(json::parse(R"({"agentRadius": 0.3, "agentHeight": 1.8, "agentMaxClimb": 0.25,
                                      "agentMaxSlope": 30, "cellSize": 0.1, "cellHeight": 0.05})"),
               errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_FLOAT_EQ(s.agentRadius, 0.3f);
    EXPECT_FLOAT_EQ(s.agentHeight, 1.8f);
    EXPECT_FLOAT_EQ(s.agentMaxClimb, 0.25f);
    EXPECT_FLOAT_EQ(s.agentMaxSlope, 30.0f);
    EXPECT_FLOAT_EQ(s.cellSize, 0.1f);
    EXPECT_FLOAT_EQ(s.cellHeight, 0.05f);
}

TEST(NavMeshSettingsTest, MissingKeysKeepTheirDefaults) {
    NavMeshSettings s;
    std::vector<std::string> errors;
    EXPECT_TRUE(s.Read(json::parse(R"({"agentRadius": 0.4})"), errors));
    // Compared with a fresh object, not with literals, so changing a default does not break this
    // test.
    const NavMeshSettings defaults;
    EXPECT_FLOAT_EQ(s.agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(s.agentHeight, defaults.agentHeight);
    EXPECT_FLOAT_EQ(s.cellSize, defaults.cellSize);
    EXPECT_TRUE(defaults.Validate().empty()) << "the defaults must build";
}

struct BadCase {
    const char* json;
    const char* mentioned;  // the error names the key and the value
    const char* value;
};

class NavMeshSettingsBadValueTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(NavMeshSettingsBadValueTest, IsRefusedWithAClearLineAndTheOtherKeysStillRead) {
    const BadCase& c = GetParam();
    NavMeshSettings s;
    const NavMeshSettings before = s;
    std::vector<std::string> errors;
    // A good key next to the bad one is still taken.
    json j = json::parse(c.json);
    // Added to every case, so each object holds one bad key and one good one. The single error
    // expected below shows that the good key raises none.
    j["cellHeight"] = 0.2;
    EXPECT_FALSE(s.Read(j, errors));
    ASSERT_EQ(errors.size(), 1u) << errors.front();
    EXPECT_TRUE(Mentions(errors, c.mentioned)) << errors.front();
    EXPECT_TRUE(Mentions(errors, c.value)) << errors.front();
    EXPECT_FLOAT_EQ(s.cellHeight, 0.2f);
    // These are the fields the cases try to set, or misspell in the last one; each must keep its
    // earlier value.
    EXPECT_FLOAT_EQ(s.agentRadius, before.agentRadius);
    EXPECT_FLOAT_EQ(s.agentMaxSlope, before.agentMaxSlope);
    EXPECT_FLOAT_EQ(s.cellSize, before.cellSize);
}

// The value is matched as the error prints it, not as the input spells it: a string keeps its
// quotes and 1e300 becomes 1e+300. For the misspelt key, the value is the key itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshSettingsBadValueTest,
    ::testing::Values(BadCase{R"({"agentRadius": -1})", "agentRadius", "-1"},
                      BadCase{R"({"agentRadius": "wide"})", "agentRadius", "\"wide\""},
                      BadCase{R"({"agentRadius": true})", "agentRadius", "true"},
                      BadCase{R"({"agentMaxSlope": 90})", "agentMaxSlope", "90"},
                      BadCase{R"({"cellSize": 0})", "cellSize", "0"},
                      BadCase{R"({"cellSize": 1e300})", "cellSize", "1e+300"},
                      BadCase{R"({"agentRaduis": 0.3})", "unknown key", "agentRaduis"}));

TEST(NavMeshSettingsTest, ValuesThatDoNotFitTogetherLeaveEverythingAsItWas) {
    NavMeshSettings s;
    std::vector<std::string> errors;
    // The fault lies in the pair: a climb of 1.5 is not below a height of 1.0. It is reported as
    // one error, not one for each key.
    EXPECT_FALSE(s.Read(json::parse(R"({"agentHeight": 1.0, "agentMaxClimb": 1.5})"), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Mentions(errors, "agentMaxClimb (1.5) must be below agentHeight (1)")) << errors[0];
    // The height is put back too, although the error is about the climb: neither value may be kept
    // without the other.
    EXPECT_FLOAT_EQ(s.agentHeight, NavMeshSettings{}.agentHeight);
    EXPECT_FLOAT_EQ(s.agentMaxClimb, NavMeshSettings{}.agentMaxClimb);
}

TEST(NavMeshSettingsTest, NotAnObjectIsRefused) {
    NavMeshSettings s;
    std::vector<std::string> errors;
    // Valid JSON of the wrong kind: the array must give an error line, not an exception.
    EXPECT_FALSE(s.Read(json::parse("[0.5]"), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Mentions(errors, "expected an object, got array")) << errors[0];
}

}  // namespace
}  // namespace lb
