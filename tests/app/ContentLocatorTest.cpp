// Where lastbell finds its content folder when not told.
#include "app/ContentLocator.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace lb::app {
namespace {

namespace fs = std::filesystem;

// Builds a small install tree with an empty file as bin/lastbell. The file is never run; only its
// place in the tree matters.
class ContentLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("lastbell-locator-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        std::ofstream(root / "bin" / "lastbell") << "";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(ContentLocatorTest, AnExecutableInTheBuildTreeUsesTheSourceContent) {
    const auto found = FindContentDir(fs::path(LASTBELL_EXE));
    ASSERT_TRUE(found.has_value());
    // canonical resolves links and ".." steps, so two spellings of the same folder compare equal.
    EXPECT_EQ(fs::canonical(*found), fs::canonical(LASTBELL_CONTENT_DIR));
}

// The content is looked up relative to the executable: from bin/lastbell up to the root, then down
// to share/lastbell/content.
TEST_F(ContentLocatorTest, AnInstalledExecutableUsesItsSharedContent) {
    fs::create_directories(root / "share" / "lastbell" / "content");
    const auto found = FindContentDir(root / "bin" / "lastbell");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(fs::canonical(*found), fs::canonical(root / "share" / "lastbell" / "content"));
}

// Here bin has no share folder beside it. An empty path must also give no result and not throw.
TEST_F(ContentLocatorTest, AnExecutableElsewhereFindsNone) {
    EXPECT_FALSE(FindContentDir(root / "bin" / "lastbell").has_value());
    EXPECT_FALSE(FindContentDir(fs::path()).has_value());
}

TEST_F(ContentLocatorTest, TheRunningProgramKnowsItsOwnFile) {
    // The argument names no real program, so a regular file in the result means the path came from
    // the system.
    const fs::path self = ExecutablePath("ignored");
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
}

}  // namespace
}  // namespace lb::app
