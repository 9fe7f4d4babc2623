// The player's progress under fire: a child process (this test binary run
// again) plays the menu/level hand-over in a loop, leaving levels, booking
// the results into XP, buying unlocks and changing settings, and is killed
// with SIGKILL at random moments. After every kill the store must open
// cleanly, hold only values that were written, have booked no result twice
// or lost one, and agree with what the child reported as committed.

#include "engine/prefs/PrefsTestUtil.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <sstream>

#include <poll.h>

namespace lb {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

constexpr const char* kChildEnv = "LASTBELL_RELIABILITY_BOOKER";
constexpr const char* kPathEnv = "LASTBELL_RELIABILITY_PREFS";
constexpr const char* kFdEnv = "LASTBELL_RELIABILITY_REPORT_FD";

// Keys of the game (the hand-over between a level and the menu) and the
// harness's own bookkeeping, written in the same batches.
constexpr const char* kXp = "XP";
constexpr const char* kReturn = "ReturnFromGame";
constexpr const char* kCollected = "CollectedPictures";
constexpr const char* kPlusXp = "PLUS_XP";
constexpr const char* kGameLevel = "GameLevel";
constexpr const char* kSensitivity = "Sensitivity";
constexpr const char* kSceneName = "sceneName";
constexpr const char* kResultSeq = "test.resultSeq";
constexpr const char* kBookedSeq = "test.bookedSeq";
constexpr const char* kSettingSeq = "test.settingSeq";
constexpr const char* kSpent = "test.spent";
constexpr const char* kBought = "test.bought";
constexpr int32_t kPrice = 150;

/// XP of result `n`: every result a different amount, so a double booking
/// cannot hide behind another.
int32_t XpOf(int64_t n) { return int32_t(100 + (n * 37) % 251); }
int64_t XpSum(int64_t upTo) {
    int64_t s = 0;
    for (int64_t n = 1; n <= upTo; ++n) s += XpOf(n);
    return s;
}
int32_t PicturesOf(int64_t n) { return int32_t(1 + n % 7); }
std::string UnlockKey(int64_t m) { return "Level" + std::to_string(m) + "LockState"; }

/// A long value that says which write it came from, twice, so a torn or
/// mixed-up string shows: "k:" + k × 'a'+k%26 (k % 700 of them) + ":k".
std::string SceneNameOf(int64_t k) {
    return std::to_string(k) + ":" + std::string(size_t(k % 700), char('a' + k % 26)) + ":" + std::to_string(k);
}
/// The k that wrote `s`, or -1 when no write produced it.
int64_t SceneNameSeq(const std::string& s) {
    const size_t a = s.find(':'), b = s.rfind(':');
    if (a == std::string::npos || a == b) return -1;
    char* end = nullptr;
    const long long k = std::strtoll(s.c_str(), &end, 10);
    if (end != s.c_str() + a || k < 0) return -1;
    return SceneNameOf(k) == s ? k : -1;
}

// --- the child --------------------------------------------------------------

void Report(int fd, const std::string& line) {
    const std::string l = line + "\n";
    // Short lines on a pipe are written whole or not at all.
    [[maybe_unused]] const ssize_t n = ::write(fd, l.data(), l.size());
}

/// The menu's booking on creation: the result that waits, into XP, with the
/// flags that keep it from being counted again, as one change.
void BookPending(PrefsStore& s, int fd) {
    if (!s.HasKey(kReturn) || s.GetInt(kReturn) != 1) return;
    const int32_t n = s.GetInt(kResultSeq);
    {
        PrefsBatch batch(s);
        s.SetInt(kXp, s.GetInt(kXp) + (s.HasKey(kPlusXp) ? s.GetInt(kPlusXp) : 0));
        s.SetInt(kReturn, 0);
        s.SetInt(kCollected, 0);
        s.SetInt(kBookedSeq, n);
    }
    Report(fd, "B " + std::to_string(n));
}

[[noreturn]] void RunBooker(const char* path, int fd) {
    Log::SetStderr(false);
    auto s = OpenPrefsStore(path);
    Report(fd, "ready");
    BookPending(*s, fd);
    for (;;) {
        // Settings: single writes, as the menu's sliders do.
        const int32_t k = s->GetInt(kSettingSeq) + 1;
        s->SetFloat(kSensitivity, float(k) / 4096.0f);
        s->SetString(kSceneName, SceneNameOf(k));
        s->SetInt(kSettingSeq, k);
        Report(fd, "S " + std::to_string(k));

        // Leaving a level with a result.
        const int32_t n = s->GetInt(kResultSeq) + 1;
        {
            PrefsBatch batch(*s);
            s->SetInt(kReturn, 1);
            s->SetInt(kCollected, PicturesOf(n));
            s->SetInt(kPlusXp, XpOf(n));
            s->SetString(kGameLevel, "Menu");
            s->SetInt(kResultSeq, n);
        }
        Report(fd, "R " + std::to_string(n));

        // The menu opens and books it.
        BookPending(*s, fd);

        // Every third result buys an unlock: the XP goes and the level opens together.
        if (n % 3 == 0 && s->GetInt(kXp) >= kPrice) {
            const int32_t m = s->GetInt(kBought) + 1;
            {
                PrefsBatch batch(*s);
                s->SetInt(kXp, s->GetInt(kXp) - kPrice);
                s->SetInt(UnlockKey(m), 1);
                s->SetInt(kSpent, s->GetInt(kSpent) + kPrice);
                s->SetInt(kBought, m);
            }
            Report(fd, "P " + std::to_string(m));
        }
    }
}

// When this binary is started as the booker it never returns into main.
[[maybe_unused]] const bool kRanAsChild = [] {
    const char* path = std::getenv(kPathEnv);
    const char* fd = std::getenv(kFdEnv);
    if (!std::getenv(kChildEnv) || !path || !fd) return false;
    RunBooker(path, std::atoi(fd));
}();

// --- the parent -------------------------------------------------------------

/// The highest number the child reported for each kind of commit.
struct Reported {
    bool ready = false;
    int64_t settings = 0, result = 0, booked = 0, bought = 0;
    void Take(const std::string& text) {
        std::istringstream in(text);
        std::string kind;
        int64_t n = 0;
        while (in >> kind) {
            if (kind == "ready") {
                ready = true;
                continue;
            }
            if (!(in >> n)) break;
            int64_t& slot = kind == "S" ? settings : kind == "R" ? result : kind == "B" ? booked : bought;
            slot = std::max(slot, n);
        }
    }
};

/// What the store said after a kill.
struct Seen {
    int64_t settings = 0, result = 0, booked = 0, bought = 0;
};

class Booker {
public:
    explicit Booker(const fs::path& path) : m_path(path) {}

    /// Starts the child; kills it `delay` after it reported ready (or, when
    /// `early`, that long after it was started, whatever it was doing).
    /// Returns what it reported before it died.
    Reported RunAndKill(std::chrono::microseconds delay, bool early) {
        int fds[2];
        if (::pipe(fds) != 0) {
            ADD_FAILURE() << "pipe failed";
            return {};
        }
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ::setenv(kChildEnv, "1", 1);
            ::setenv(kPathEnv, m_path.c_str(), 1);
            ::setenv(kFdEnv, std::to_string(fds[1]).c_str(), 1);
            char arg0[] = "test_reliability-booker";
            char* argv[] = {arg0, nullptr};
            ::execv("/proc/self/exe", argv);
            ::_exit(98);
        }
        ::close(fds[1]);
        std::string text;
        const auto read = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            char buf[4096];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) return false;
            text.append(buf, size_t(n));
            return true;
        };
        using Clock = std::chrono::steady_clock;
        if (!early) {
            // Wait for the store to be open; a slow machine must not turn
            // every kill into one during start-up.
            const auto give_up = Clock::now() + std::chrono::seconds(30);
            while (text.find("ready") == std::string::npos && Clock::now() < give_up) read(100);
        }
        const auto deadline = Clock::now() + delay;
        // Keep the pipe drained so the child never waits on it.
        while (Clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (!read(int(std::max<int64_t>(0, left.count())))) {
                if (left.count() <= 0) break;
            }
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (read(1000)) {
        }
        ::close(fds[0]);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            ADD_FAILURE() << "the booker ended by itself, status " << status << ": " << text.substr(0, 200);
        Reported r;
        r.Take(text);
        return r;
    }

private:
    fs::path m_path;
};

/// Checks the store after a kill against the rules of the game and what was
/// reported; returns failures, one a line.
std::string CheckAfterKill(const PrefsStore& s, const Reported& rep, const Seen& before, Seen& now) {
    std::ostringstream f;
    const int64_t r = s.GetInt(kResultSeq), b = s.GetInt(kBookedSeq), m = s.GetInt(kBought);
    const int32_t ret = s.GetInt(kReturn);
    now = Seen{s.GetInt(kSettingSeq), r, b, m};

    // A result is either waiting to be booked or booked, never both or neither.
    if (!((ret == 1 && r == b + 1) || (ret == 0 && r == b)))
        f << "ReturnFromGame " << ret << " with result " << r << " and booking " << b << "\n";
    if (ret == 1 && (s.GetInt(kPlusXp) != XpOf(r) || s.GetInt(kCollected) != PicturesOf(r)))
        f << "result " << r << " is torn: PLUS_XP " << s.GetInt(kPlusXp) << ", pictures " << s.GetInt(kCollected)
          << "\n";
    if (ret == 0 && s.HasKey(kCollected) && s.GetInt(kCollected) != 0)
        f << "booked, yet CollectedPictures is " << s.GetInt(kCollected) << "\n";
    if (r > 0 && (s.GetInt(kPlusXp) != XpOf(r) || s.GetString(kGameLevel) != "Menu"))
        f << "the last result's PLUS_XP/GameLevel are not its own\n";

    // The balance is every booked result once, less what was spent.
    const int64_t want = XpSum(b) - int64_t(s.GetInt(kSpent));
    if (s.GetInt(kXp) != want) f << "XP " << s.GetInt(kXp) << ", the bookings say " << want << "\n";
    if (int64_t(s.GetInt(kSpent)) != m * kPrice) f << "spent " << s.GetInt(kSpent) << " for " << m << " unlocks\n";
    int64_t unlocks = 0;
    for (const auto& [key, value] : s.All()) {
        if (key.size() > 9 && key.compare(key.size() - 9, 9, "LockState") == 0) {
            ++unlocks;
            if (value != PrefsStore::Value(int32_t(1))) f << key << " is not 1\n";
        }
    }
    if (unlocks != m) f << unlocks << " unlock keys for " << m << " purchases\n";

    // Settings are single writes: each holds some value that was written,
    // no older than the last one reported and no newer than the one in flight.
    const int64_t k = s.GetInt(kSettingSeq);
    const float sens = s.GetFloat(kSensitivity);
    const int64_t ks = int64_t(sens * 4096.0f);
    if (s.HasKey(kSensitivity) && float(ks) / 4096.0f != sens) f << "Sensitivity " << sens << " was never written\n";
    const int64_t kn = s.HasKey(kSceneName) ? SceneNameSeq(s.GetString(kSceneName)) : 0;
    if (kn < 0) f << "sceneName is torn: '" << s.GetString(kSceneName).substr(0, 40) << "...'\n";
    if (!(k <= kn && kn <= ks && ks <= k + 1))
        f << "settings out of order: sensitivity " << ks << ", sceneName " << kn << ", counter " << k << "\n";

    // Nothing committed is lost, nothing goes back, nothing runs ahead.
    if (k < rep.settings || r < rep.result || b < rep.booked || m < rep.bought)
        f << "committed writes lost: store " << k << "/" << r << "/" << b << "/" << m << ", reported " << rep.settings
          << "/" << rep.result << "/" << rep.booked << "/" << rep.bought << "\n";
    if (k > std::max(rep.settings, before.settings) + 1) f << "settings ran ahead of what was written\n";
    if (k < before.settings || r < before.result || b < before.booked || m < before.bought)
        f << "the store went back since the last kill\n";

    static const std::set<std::string> kKnown = {kXp,        kReturn,    kCollected,  kPlusXp, kGameLevel, kSensitivity,
                                                 kSceneName, kResultSeq, kBookedSeq, kSettingSeq, kSpent,  kBought};
    for (const auto& [key, value] : s.All())
        if (!kKnown.count(key) && key.find("LockState") == std::string::npos) f << "stray key '" << key << "'\n";
    return f.str();
}

TEST(PrefsUnderFire, TwoHundredKillsLoseNothingAndBookNothingTwice) {
    TempDir dir;
    const fs::path path = dir / "prefs.sqlite";
    uint32_t seed = std::random_device{}();
    if (const char* s = std::getenv("LASTBELL_KILL_SEED")) seed = uint32_t(std::strtoul(s, nullptr, 10));
    std::mt19937 rng(seed);
    SCOPED_TRACE("LASTBELL_KILL_SEED=" + std::to_string(seed));

    Booker booker(path);
    Seen before;
    int waiting = 0, early = 0;
    constexpr int kKills = 200;
    for (int kill = 0; kill < kKills; ++kill) {
        // One kill in ten lands anywhere from start-up on (opening, WAL
        // recovery); the rest somewhere in the loop of writes.
        const bool isEarly = rng() % 10 == 0;
        const auto delay = std::chrono::microseconds(isEarly ? rng() % 3000 : rng() % 15000);
        const Reported rep = booker.RunAndKill(delay, isEarly);
        early += isEarly;

        LogCapture log;
        auto s = OpenPrefsStore(path);
        Seen now;
        const std::string failures = CheckAfterKill(*s, rep, before, now);
        ASSERT_EQ(failures, "") << "after kill " << kill + 1;
        ASSERT_TRUE(log.Lines().empty()) << "after kill " << kill + 1 << ": " << log.Lines().front();
        ASSERT_TRUE(test::NamesStartingWith(dir.path(), "prefs.sqlite.damaged-").empty());
        waiting += s->GetInt(kReturn) == 1;
        before = now;
    }
    // The harness did real work: many results went through, and kills caught
    // results between the level's exit and the menu's booking.
    EXPECT_GT(before.booked, kKills) << "too few bookings for the kills to mean much";
    EXPECT_GT(before.settings, kKills);
    EXPECT_GT(before.bought, 0);
    EXPECT_GT(waiting, 0) << "no kill landed between a result and its booking";
    std::printf("kills %d (%d during start-up), results %lld, bookings %lld, unlocks %lld, settings %lld, "
                "kills with a result waiting %d\n",
                kKills, early, (long long)before.result, (long long)before.booked, (long long)before.bought,
                (long long)before.settings, waiting);
}

}  // namespace
}  // namespace lb
