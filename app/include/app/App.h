#pragma once
// What `lastbell` does with its command line: the one place that picks the
// window, the headless console or the checker.

#include "app/CommandLine.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace lb::app {

/// Runs lastbell with `args` (without the program name). `exe` is the
/// program's own file, used to find the default content folder. Returns the
/// exit status: 0 done, 1 faults found or no window, 2 bad arguments or a
/// script error.
int RunLastbell(const std::vector<std::string>& args, const std::filesystem::path& exe,
                std::ostream& out, std::ostream& err);

/// The windowed game. The front-end plugs in here; until it does, this says
/// so and returns 1.
int RunWindowed(const AppOptions& options, const std::filesystem::path& contentDir,
                std::ostream& out, std::ostream& err);

/// Where crash reports go: $XDG_STATE_HOME/lastbell/crashes, else
/// ~/.local/state/lastbell/crashes.
std::filesystem::path CrashReportFolder();

/// From now on a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) writes a
/// short report (the signal, the version and a backtrace) to a new file in
/// `folder`, prints its path on standard error, and then ends the program
/// the way it would have ended (a handler installed before, such as a
/// sanitizer's, still runs). False when the folder cannot be made.
bool InstallCrashReport(const std::filesystem::path& folder);

}  // namespace lb::app
