// A crash leaves a short report file and says where it is.
#include "app/App.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lb::app {
namespace {

namespace fs = std::filesystem;

TEST(CrashReport, ASignalWritesAReportAndEndsTheProgramAsBefore) {
    // Forked at the EXPECT_EXIT, so the child writes where this process looks.
    GTEST_FLAG_SET(death_test_style, "fast");
    const fs::path folder =
        fs::temp_directory_path() / ("lastbell-crash-" + std::to_string(::getpid())) / "crashes";
    fs::remove_all(folder.parent_path());
    struct Case {
        int sig;
        const char* name;
    } cases[] = {{SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}};
    for (const Case& c : cases) {
        // The handler from before ends the program: the default one dies by the
        // signal; a sanitizer's prints its own report and aborts or exits.
        auto endedByTheCrash = [sig = c.sig](int status) {
            if (WIFSIGNALED(status)) return WTERMSIG(status) == sig || WTERMSIG(status) == SIGABRT;
            return WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3 &&
                   WEXITSTATUS(status) != 4;
        };
        EXPECT_EXIT(
            {
                if (!InstallCrashReport(folder)) std::_Exit(3);
                std::raise(c.sig);
                std::_Exit(4);  // never reached: the signal ends the program
            },
            endedByTheCrash, "lastbell: crashed; a report is in .*crash-[0-9]+-[0-9]+(-[0-9])?\\.txt")
            << c.name;
    }
    std::string all;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("backtrace"), std::string::npos) << text.str();
        all += text.str();
    }
    for (const Case& c : cases)
        EXPECT_NE(all.find("stopped by signal " + std::to_string(c.sig) + ", " + c.name), std::string::npos)
            << all;
    fs::remove_all(folder.parent_path());
}

TEST(CrashReport, TheFolderFollowsXdgState) {
    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_STATE_HOME", "/var/tmp/state", 1);
    EXPECT_EQ(CrashReportFolder(), fs::path("/var/tmp/state/lastbell/crashes"));
    ::setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored
    EXPECT_NE(CrashReportFolder().string().find(".local/state/lastbell/crashes"), std::string::npos);
    if (old) ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
}

TEST(CrashReport, AFolderThatCannotBeMadeIsRefused) {
    EXPECT_FALSE(InstallCrashReport("/proc/lastbell-cannot-be-here"));
}

}  // namespace
}  // namespace lb::app
