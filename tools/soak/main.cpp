// lastbell_soak: plays the School level headless with random input for a
// number of frames per seed, checking the level's invariants after every
// frame (see tests/soak/SoakRun.h), and prints what happened: frames, lives,
// faults, time and memory. Exit status: 0 no fault, 1 faults, 2 bad arguments.
//
//   lastbell_soak [--frames N] [--seed S]... [--content DIR] [--write-script FILE]
//
// --write-script keeps the console lines of the (last) run: the real program
// plays them again with lastbell --headless --script FILE --seed S.
#include "soak/SoakRun.h"

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool ParseWhole(const std::string& text, uint64_t& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;  // kilobytes on Linux
}

long CurrentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t frames = 100000;
    std::vector<uint64_t> seeds;
    std::string content = LASTBELL_CONTENT_DIR;
    std::string scriptOut;  // the console lines of the last seed's run
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        uint64_t v = 0;
        if (arg == "--frames" && hasValue && ParseWhole(argv[i + 1], v) && v > 0) {
            frames = v;
            ++i;
        } else if (arg == "--seed" && hasValue && ParseWhole(argv[i + 1], v)) {
            seeds.push_back(v);
            ++i;
        } else if (arg == "--write-script" && hasValue && argv[i + 1][0] != 0) {
            scriptOut = argv[++i];
        } else if (arg == "--content" && hasValue && argv[i + 1][0] != 0) {
            content = argv[++i];
        } else {
            std::cerr << "lastbell_soak: bad argument '" << arg
                      << "'\nusage: lastbell_soak [--frames N] [--seed S]... [--content DIR] [--write-script FILE]\n";
            return 2;
        }
    }
    if (seeds.empty()) seeds = {1, 2, 3};

    int64_t faults = 0;
    for (uint64_t seed : seeds) {
        lb::soak::SoakOptions o;
        o.contentDir = content;
        o.seed = seed;
        o.frames = int64_t(frames);
        const auto start = std::chrono::steady_clock::now();
        auto seconds = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        o.progress = [&](int64_t done) {
            std::printf("seed %llu: %lld frames, %.0f s, resident %ld kB\n", (unsigned long long)seed,
                        (long long)done, seconds(), CurrentKb());
            std::fflush(stdout);
        };
        const lb::soak::SoakReport r = lb::soak::RunSoak(o);
        std::printf(
            "seed %llu: %lld frames (%lld in the level) in %.1f s; %d lives, %d deaths, %d wins, %d left "
            "the level, %d pauses, %lld taps, at most %d pictures in a life; %lld log lines; enemies at "
            "most %.3f m off the mesh; %lld faults\n",
            (unsigned long long)seed, (long long)r.frames, (long long)r.levelFrames, seconds(), r.lives,
            r.deaths, r.wins, r.leftLevel, r.pauses, (long long)r.taps, r.maxPictures,
            (long long)r.logLines, double(r.worstOffMesh), (long long)r.faultCount);
        for (const std::string& line : r.distinctLogLines) std::printf("  log: %s\n", line.c_str());
        for (const std::string& f : r.faults) std::printf("  FAULT %s\n", f.c_str());
        std::fflush(stdout);
        faults += r.faultCount;
        if (!scriptOut.empty()) std::ofstream(scriptOut, std::ios::binary) << r.script;
    }
    std::printf("peak resident memory %ld kB (getrusage); %lld faults\n", PeakKb(), (long long)faults);
    return faults == 0 ? 0 : 1;
}
