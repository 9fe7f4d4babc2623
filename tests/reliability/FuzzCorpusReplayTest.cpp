// Every committed fuzz input, seeds and regressions (inputs that once made a
// loader crash or misbehave), goes through the same checks as in the fuzzer,
// so the normal build and the sanitizer build catch those faults again.

#include "../../tools/fuzz/targets/ClipTarget.h"
#include "../../tools/fuzz/targets/ConsoleTarget.h"
#include "../../tools/fuzz/targets/PrefsTarget.h"
#include "../../tools/fuzz/targets/SceneTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace lb {
namespace {

namespace fs = std::filesystem;
using Target = std::string (*)(const uint8_t*, size_t);

Target TargetNamed(const std::string& name) {
    if (name == "scene") return fuzz::RunSceneInput;
    if (name == "clip") return fuzz::RunClipInput;
    if (name == "console") return fuzz::RunConsoleInput;
    return fuzz::RunPrefsInput;
}

class FuzzCorpusReplay : public ::testing::TestWithParam<std::string> {};

std::vector<fs::path> InputsOf(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_P(FuzzCorpusReplay, EveryCommittedInputPassesTheTargetsChecks) {
    const fs::path dir = fs::path(LASTBELL_SOURCE_DIR) / "tests" / "fuzz-corpus" / GetParam();
    const Target run = TargetNamed(GetParam());
    const auto inputs = InputsOf(dir);
    ASSERT_FALSE(inputs.empty()) << "no corpus in " << dir;
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
            << fs::relative(p, dir).string();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpusReplay,
                         ::testing::Values("scene", "clip", "console", "prefs"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace lb
