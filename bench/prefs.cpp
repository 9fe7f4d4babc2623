// Preferences store costs: gets come from the in-memory cache (target
// < 100 ns), each set is one small WAL transaction (target < 50 us). Every
// benchmark runs on a real file in a fresh temp folder and on ":memory:".

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// A store holding a realistic number of keys, in a folder of its own.
class Fixture {
public:
    explicit Fixture(bool file) {
        lb::Log::SetStderr(false);
        if (file) {
            m_dir = fs::temp_directory_path() /
                    ("lastbell-bench-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
            fs::create_directories(m_dir);
            m_store = lb::OpenPrefsStore(m_dir / "prefs.sqlite");
        } else {
            m_store = lb::OpenPrefsStore(":memory:");
        }
        for (int i = 0; i < 200; ++i) {
            m_store->SetInt("settings.int." + std::to_string(i), i);
            m_store->SetString("settings.string." + std::to_string(i), "value number " + std::to_string(i));
        }
    }
    ~Fixture() {
        m_store.reset();
        std::error_code ec;
        if (!m_dir.empty()) fs::remove_all(m_dir, ec);
    }
    lb::PrefsStore& store() { return *m_store; }

private:
    fs::path m_dir;
    std::unique_ptr<lb::PrefsStore> m_store;
};

bool IsFile(const benchmark::State& state) { return state.range(0) != 0; }
void Label(benchmark::State& state) { state.SetLabel(IsFile(state) ? "file" : ":memory:"); }

void BM_GetInt(benchmark::State& state) {
    Fixture f(IsFile(state));
    const std::string key = "settings.int.123";
    for (auto _ : state) benchmark::DoNotOptimize(f.store().GetInt(key));
    Label(state);
}

void BM_GetString(benchmark::State& state) {
    Fixture f(IsFile(state));
    const std::string key = "settings.string.123";
    for (auto _ : state) benchmark::DoNotOptimize(f.store().GetString(key));
    Label(state);
}

void BM_HasKeyMissing(benchmark::State& state) {
    Fixture f(IsFile(state));
    const std::string key = "settings.not.there";
    for (auto _ : state) benchmark::DoNotOptimize(f.store().HasKey(key));
    Label(state);
}

void BM_SetInt(benchmark::State& state) {
    Fixture f(IsFile(state));
    const std::string key = "settings.int.77";
    int32_t v = 1000;
    for (auto _ : state) f.store().SetInt(key, v++);  // a new value each time: always written
    Label(state);
}

void BM_SetFloat(benchmark::State& state) {
    Fixture f(IsFile(state));
    const std::string key = "audio.volume";
    float v = 0.0f;
    for (auto _ : state) {
        v += 0.001f;
        f.store().SetFloat(key, v);
    }
    Label(state);
}

void BM_SetIntUnchanged(benchmark::State& state) {
    // Writing the value a key already holds (a settings screen every frame).
    Fixture f(IsFile(state));
    const std::string key = "settings.int.77";
    f.store().SetInt(key, 5);
    for (auto _ : state) f.store().SetInt(key, 5);
    Label(state);
}

void BM_Save(benchmark::State& state) {
    Fixture f(IsFile(state));
    int32_t v = 0;
    for (auto _ : state) {
        f.store().SetInt("settings.int.1", ++v);
        f.store().Save();
    }
    Label(state);
}

BENCHMARK(BM_GetInt)->Arg(1)->Arg(0);
BENCHMARK(BM_GetString)->Arg(1)->Arg(0);
BENCHMARK(BM_HasKeyMissing)->Arg(1)->Arg(0);
BENCHMARK(BM_SetInt)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetFloat)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetIntUnchanged)->Arg(1)->Arg(0);
BENCHMARK(BM_Save)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
