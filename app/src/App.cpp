/*
 * Turns parsed arguments into one run of the game and holds the crash reporter. RunLastbell
 * settles errors, help and version first, then finds the content folder, registers the game's
 * component classes and hands over to the checker, a headless script, the bench or the window. The
 * three that play scenes fill a HostOptions, build a Host from it and install the comfort settings
 * on its scenes before running anything. InstallCrashReport prepares the global folder text and
 * saved handlers that OnCrash reads later, so the handler itself has nothing to look up.
 */
#include "app/App.h"

#include "app/BenchMode.h"
#include "app/Console.h"
#include "app/ContentChecker.h"
#include "app/ContentLocator.h"
#include "engine/render/FrontEnd.h"
#include "engine/runtime/ComfortHooks.h"
#include "engine/runtime/Host.h"
#include "game/GameComponents.h"
#include "game/settings/ComfortSettings.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>

#ifndef LASTBELL_VERSION
// Has to stay a string literal: OnCrash joins it to the text around it at compile time, which
// leaves nothing to format in the handler.
#define LASTBELL_VERSION "unknown"
#endif

namespace lb::app {

namespace fs = std::filesystem;

namespace {

// The game starts here: the splash hands over to the menu.
constexpr const char* kFirstScene = "Splash";

// --- crash reports ----------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature, GCC defines the macro tested first. The test is nested
// because a preprocessor without __has_feature could not parse the call.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
// Everything the handler needs is made ready beforehand: it only writes.

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// A plain array, since the heap may be damaged when the handler reads it. InstallCrashReport fills
// it before it installs OnCrash.
char g_crashFolder[1024];
struct sigaction g_previous[NSIG];

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (bad memory access)";
        case SIGBUS: return "SIGBUS (bad memory access)";
        case SIGFPE: return "SIGFPE (arithmetic fault)";
        case SIGILL: return "SIGILL (illegal instruction)";
        case SIGABRT: return "SIGABRT (aborted)";
        default: return "signal";
    }
}

// Appends `text` to buf (size n) at *at, keeping a terminating zero.
void Append(char* buf, size_t n, size_t* at, const char* text) {
    while (*text && *at + 1 < n) buf[(*at)++] = *text++;
    // At most n - 1 characters are kept, so there is room for the zero even when the text is cut;
    // n must be at least 1.
    buf[*at] = 0;
}

// Digits come out lowest first and are turned round: 407 gives 7, 0, 4 and then "407". The do loop
// makes 0 print as "0".
void AppendNumber(char* buf, size_t n, size_t* at, unsigned long long v) {
    char digits[24];
    int k = 0;
    do {
        digits[k++] = char('0' + v % 10);
        v /= 10;
    } while (v && k < 23);
    char text[24];
    for (int i = 0; i < k; ++i) text[i] = digits[k - 1 - i];
    text[k] = 0;
    Append(buf, n, at, text);
}

// write may take only part of the text, so the rest is offered again; an error or a zero ends the
// attempt, as a crash handler has nobody to tell.
void WriteAll(int fd, const char* text) {
    size_t len = std::strlen(text);
    while (len > 0) {
        const ssize_t w = ::write(fd, text, len);
        if (w <= 0) return;
        text += w;
        len -= size_t(w);
    }
}

// Runs inside the signal: it builds its text in stack buffers and writes to file descriptors,
// because streams or strings could allocate. The report goes out first, then the earlier handler
// is put back and the signal allowed to take effect.
void OnCrash(int sig, siginfo_t* info, void*) {
    // The folder is at most 1023 characters, which leaves 176 for "/crash-", the time, the process
    // id, the number and ".txt".
    char path[1200];
    int fd = -1;
    // A second signal while ending (an abort after the first report) gets a file of its own.
    for (unsigned n = 1; n < 10 && fd < 0; ++n) {
        size_t at = 0;
        Append(path, sizeof path, &at, g_crashFolder);
        Append(path, sizeof path, &at, "/crash-");
        AppendNumber(path, sizeof path, &at, static_cast<unsigned long long>(std::time(nullptr)));
        Append(path, sizeof path, &at, "-");
        AppendNumber(path, sizeof path, &at, static_cast<unsigned long long>(::getpid()));
        if (n > 1) {
            Append(path, sizeof path, &at, "-");
            AppendNumber(path, sizeof path, &at, n);
        }
        Append(path, sizeof path, &at, ".txt");
        // O_EXCL makes an existing name fail with EEXIST instead of being overwritten; the loop
        // then tries -2 up to -9. Another error, such as a missing folder, would stop those names
        // too.
        fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    char line[256];
    size_t n = 0;
    Append(line, sizeof line, &n, "lastbell " LASTBELL_VERSION " stopped by signal ");
    AppendNumber(line, sizeof line, &n, static_cast<unsigned long long>(sig));
    Append(line, sizeof line, &n, ", ");
    Append(line, sizeof line, &n, SignalName(sig));
    Append(line, sizeof line, &n, "\n");
    if (fd >= 0) {
        WriteAll(fd, line);
        WriteAll(fd, "backtrace (newest first):\n");
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
        WriteAll(2, "lastbell: crashed; a report is in ");
        WriteAll(2, path);
        WriteAll(2, "\n");
    } else {
        WriteAll(2, "lastbell: crashed, and no report could be written to ");
        WriteAll(2, g_crashFolder);
        WriteAll(2, "\n");
    }
    // End as it would have: the handler from before (a sanitizer's, or the default).
    sigaction(sig, &g_previous[sig], nullptr);
    // A fault comes back at once when the instruction runs again; a signal
    // that was sent (abort, kill, raise) must be sent again.
    if (sig == SIGABRT || !info || info->si_code <= 0) raise(sig);
}

int RunHeadless(const AppOptions& o, const fs::path& contentDir, std::ostream& out,
                std::ostream& err) {
    std::ifstream file;
    // Points at std::cin or at file, which is declared outside the branch so that it is still open
    // when the console reads it.
    std::istream* script = &std::cin;
    if (o.script != "-") {
        file.open(o.script, std::ios::binary);
        if (!file) {
            err << "lastbell: cannot read the script " << o.script << '\n';
            return 2;
        }
        script = &file;
    }
    HostOptions ho;
    ho.contentDir = contentDir;
    ho.prefsPath = o.prefsPath ? *o.prefsPath : DefaultPrefsPath();
    ho.seed = o.seed;
    ho.screenSize = Vec2(float(o.width), float(o.height));
    ho.headless = true;
    Host host(ho);
    game::ComfortSettings::Install(host.scenes());
    Console console(host, out, err);
    return console.Run(*script);
}

// The frame profiler: no script, the user's store left alone unless asked for.
int RunBenchMode(const AppOptions& o, const fs::path& contentDir, std::ostream& out, std::ostream& err) {
    HostOptions ho;
    ho.contentDir = contentDir;
    ho.prefsPath = o.prefsPath ? *o.prefsPath : fs::path(":memory:");
    ho.seed = o.seed;
    ho.screenSize = Vec2(float(o.width), float(o.height));
    ho.headless = true;
    Host host(ho);
    game::ComfortSettings::Install(host.scenes());
    BenchOptions bo;
    bo.scene = o.bench;
    bo.frames = o.frames;
    bo.enemies = o.enemies;
    return RunBench(host, bo, out, err);
}

}  // namespace

fs::path CrashReportFolder() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    // A relative XDG_STATE_HOME is passed over, since the report folder would then depend on the
    // working directory. With HOME unset or empty as well, the path starts at the system's
    // temporary folder.
    if (const std::string state = env("XDG_STATE_HOME"); !state.empty() && fs::path(state).is_absolute())
        return fs::path(state) / "lastbell" / "crashes";
    const std::string home = env("HOME");
    return fs::path(home.empty() ? fs::temp_directory_path().string() : home) / ".local" / "state" / "lastbell" /
           "crashes";
}

bool InstallCrashReport(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Asked separately because create_directories also returns false for a folder that is already
    // there.
    if (!fs::is_directory(folder, ec)) return false;
    const std::string text = fs::absolute(folder, ec).string();
    // The terminating zero must fit as well: 1023 characters pass, 1024 are refused. A cut path
    // would send the reports elsewhere.
    if (ec || text.size() >= sizeof g_crashFolder) return false;
    std::memcpy(g_crashFolder, text.c_str(), text.size() + 1);
    // backtrace() loads its unwinder on first use: do it now, not in the handler.
    void* warm[2];
    (void)::backtrace(warm, 2);
    struct sigaction sa {};
    sa.sa_sigaction = OnCrash;
    // SA_RESETHAND puts the default action back as the handler is entered, so a repeat of the same
    // fault inside OnCrash ends the program instead of looping; SA_SIGINFO supplies the info it
    // examines.
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : kCrashSignals) sigaction(sig, &sa, &g_previous[sig]);
    return true;
}

int RunWindowed(const AppOptions& o, const fs::path& contentDir, std::ostream&, std::ostream& err) {
    // The comfort settings outlive the host's scenes that point at them.
    ComfortHooks comfort;
    HostOptions ho;
    ho.contentDir = contentDir;
    ho.prefsPath = o.prefsPath ? *o.prefsPath : DefaultPrefsPath();
    ho.seed = o.seed;
    ho.screenSize = Vec2(float(o.width), float(o.height));
    ho.headless = false;
    Host host(ho);
    host.services().comfort = &comfort;
    game::ComfortSettings::Install(host.scenes());
    render::FrontEndOptions fo;
    fo.window.width = o.width;
    fo.window.height = o.height;
    fo.window.fullscreen = o.fullscreen;
    fo.touch = o.touch;
    fo.safeArea = o.safeArea;
    fo.frameCap = o.fpsCap;
    fo.frames = o.frames;
    fo.screenshot = o.screenshot;
    render::FrontEnd front(host, fo);
    std::string error;
    if (!front.Open(error)) {
        err << "lastbell: " << error << "\n"
            << "lastbell: no window can be opened here; 'lastbell --headless --script FILE' "
               "runs the game without one\n";
        return 2;
    }
    const std::string first = o.scene.empty() ? kFirstScene : o.scene;
    // Checked here so that a mistyped --scene ends with a message before the front-end runs.
    if (!host.scenes().HasScene(first)) {
        err << "lastbell: there is no scene '" << first << "' in " << contentDir.string() << "\n";
        return 2;
    }
    return front.Run(first);
}

int RunLastbell(const std::vector<std::string>& args, const fs::path& exe, std::ostream& out,
                std::ostream& err) {
    const ParsedCommandLine cl = ParseCommandLine(args);
    if (!cl.error.empty()) {
        // One line, whatever the argument held.
        std::string line = cl.error;
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        err << "lastbell: " << line << " (see lastbell --help)\n";
        return 2;
    }
    const AppOptions& o = cl.options;
    // Help and version return before the content folder is looked for, so they work without one.
    if (o.mode == AppMode::Help) {
        out << UsageText();
        return 0;
    }
    if (o.mode == AppMode::Version) {
        out << "lastbell " << LASTBELL_VERSION << '\n';
        return 0;
    }

    fs::path contentDir;
    if (o.contentDir) {
        contentDir = *o.contentDir;
    } else if (auto found = FindContentDir(exe)) {
        contentDir = *found;
    } else {
        err << "lastbell: no content folder found for " << exe.string() << "; pass --content DIR\n";
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        err << "lastbell: no content folder at " << contentDir.string() << '\n';
        return 2;
    }

    // Scenes name the game's classes; they must be known before any is read.
    RegisterGameComponents();
    // A sanitizer build has better reports of its own (and ends by abort on a leak).
    if (o.mode == AppMode::Window && !kSanitized) {
        const fs::path crashes = CrashReportFolder();
        if (!InstallCrashReport(crashes))
            err << "lastbell: crash reports cannot be written to " << crashes.string() << '\n';
    }
    switch (o.mode) {
        case AppMode::Check:
            return RunCheck(contentDir, out, err);
        case AppMode::Headless:
            return RunHeadless(o, contentDir, out, err);
        case AppMode::Bench:
            return RunBenchMode(o, contentDir, out, err);
        case AppMode::Window:
            return RunWindowed(o, contentDir, out, err);
        default:
            break;
    }
    return 2;
}

}  // namespace lb::app
