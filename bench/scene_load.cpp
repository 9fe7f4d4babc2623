// Loading a 2,000-object scene from JSON: 500 copies of a 3-object template
// plus 500 plain objects, each with a component whose fields take every
// common value form (numbers, vectors, lists, references by path, an event).

#include "engine/core/Log.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneEvent.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Generates a scene and a template, writes them to a temporary folder and times two ways of
// loading them: building from text already in memory, and loading by name through a host. Both get
// their host settings from Options, whose first call creates the shared Content; that registers
// BenchMover and writes the files before a host is made. Each iteration counts the resulting
// objects and stops with an error if the total is wrong, so an incomplete load is not reported as
// a result.
constexpr int kCrates = 500;  // 3 objects each
constexpr int kItems = 500;   // 1 object each
// 500 * 3 + 500 = 2,000. The 3 has to match the number of objects in CrateTemplate.
constexpr size_t kObjects = kCrates * 3 + kItems;

// The component the generated JSON fills in. The names given in Reflect have to match the keys
// written by CrateTemplate and BigScene, and the operation name has to match the one in the onUse
// entries.
class BenchMover : public lb::Component {
public:
    float speed = 1;
    int count = 0;
    std::string label;
    lb::Vec3 offset{0, 0, 0};
    lb::Color tint{1, 1, 1, 1};
    lb::GameObject* target = nullptr;
    lb::Transform* follow = nullptr;
    std::vector<int> steps;
    lb::SceneEvent onUse;
    static void Reflect(lb::Schema<BenchMover>& s) {
        s.Field("speed", &BenchMover::speed);
        s.Field("count", &BenchMover::count);
        s.Field("label", &BenchMover::label);
        s.Field("offset", &BenchMover::offset);
        s.Field("tint", &BenchMover::tint);
        s.Field("target", &BenchMover::target);
        s.Field("follow", &BenchMover::follow);
        s.Field("steps", &BenchMover::steps);
        s.Field("onUse", &BenchMover::onUse);
        s.Operation("Use", &BenchMover::Use);
    }
    void Use() { ++count; }
};

// One root with two children. Its target and follow paths name those children, so they are
// relative to the crate, while the paths in BigScene start from a root object's name.
std::string CrateTemplate() {
    return R"({
  "name": "Crate",
  "components": [{ "type": "BenchMover", "label": "crate", "target": "Lid", "follow": "Hinge" }],
  "children": [
    { "name": "Lid", "position": [0, 1, 0], "components": [{ "type": "BenchMover", "speed": 2 }] },
    { "name": "Hinge", "position": [0, 1, -0.5], "rotation": [10, 0, 0] }
  ]
})";
}

// Writes all crates, then all items. Item n refers to Crate n, so kItems must not exceed kCrates.
std::string BigScene() {
    std::string s = "{\"objects\": [\n";
    for (int i = 0; i < kCrates; ++i) {
        const std::string n = std::to_string(i);
        // The comma is unconditional because items follow; with no items the list would end in a
        // comma, which is not valid JSON. Crates with an odd number switch their Lid off: Crate3
        // sits at (3, 0, 2) with an inactive Lid.
        s += "{\"name\": \"Crate" + n + "\", \"template\": \"crate\", \"position\": [" + n +
             ", 0, 2], \"overrides\": [{\"path\": \"Lid\", \"active\": " +
             (i % 2 ? "false" : "true") + "}]},\n";
    }
    for (int i = 0; i < kItems; ++i) {
        const std::string n = std::to_string(i);
        // Each item follows the next one, so Item0 names an object that appears later in the text,
        // and Item499 wraps round to Item0.
        s += "{\"name\": \"Item" + n + "\", \"tag\": \"Interact\", \"layer\": 8, \"position\": [" +
             n +
             ", 1.5, -3], \"rotation\": [0, 45, 0], \"components\": [{\"type\": \"BenchMover\", "
             "\"speed\": 3.5, "
             "\"count\": " +
             n + ", \"label\": \"item " + n +
             "\", \"offset\": [1, 2, 3], \"tint\": [1, 0.5, 0.25], "
             "\"target\": \"Crate" +
             n + "/Lid\", \"follow\": \"Item" + std::to_string((i + 1) % kItems) +
             "\", \"steps\": [1, 2, 3, 4], \"onUse\": [{\"target\": \"Crate" + n +
             "\", \"component\": \"BenchMover\", \"operation\": \"Use\"}]}]}";
        // No comma after the last item, i = 499.
        s += i + 1 < kItems ? ",\n" : "\n";
    }
    return s + "]}\n";
}

/// A content folder of its own with the template and the big scene.
class Content {
public:
    Content() {
        lb::Log::SetStderr(false);
        lb::Registry::Get().Register<BenchMover>("BenchMover");
        // The process id and a random number keep runs at the same time out of each other's
        // folders.
        m_dir = fs::temp_directory_path() / ("lastbell-bench-scene-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir / "scenes");
        fs::create_directories(m_dir / "templates");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(m_dir / "templates" / "crate.json") << CrateTemplate();
        m_sceneText = BigScene();
        std::ofstream(m_dir / "scenes" / "Big.json") << m_sceneText;
    }
    ~Content() {
        std::error_code ec;
        // The error_code overload reports a failed removal in ec rather than by throwing from the
        // destructor; the result is ignored.
        fs::remove_all(m_dir, ec);
    }
    const fs::path& dir() const { return m_dir; }
    const std::string& sceneText() const { return m_sceneText; }

private:
    fs::path m_dir;
    std::string m_sceneText;
};

// Created on the first call and shared by both benchmarks however often the library calls them;
// the folder is removed at program exit.
Content& TheContent() {
    static Content c;
    return c;
}

// Counts the transform itself and everything below it, so a crate gives 3. Active state is not
// looked at, so a switched-off Lid counts too.
size_t CountObjects(const lb::Transform& t) {
    size_t n = 1;
    for (const lb::Transform* c : t.children()) n += CountObjects(*c);
    return n;
}

size_t CountObjects(const lb::Scene& s) {
    size_t n = 0;
    for (const lb::GameObject* o : s.roots()) n += CountObjects(o->transform());
    return n;
}

lb::HostOptions Options() {
    lb::HostOptions o;
    o.contentDir = TheContent().dir();
    o.prefsPath = ":memory:";
    return o;
}

// Parse the text and build the objects, references and events; no creation steps.
void BM_BuildScene2000FromJson(benchmark::State& state) {
    lb::Host host(Options());
    const std::string& text = TheContent().sceneText();
    for (auto _ : state) {
        // A fresh scene for each iteration. It is destroyed at the end of the loop body, so its
        // teardown is part of the measured time.
        lb::Scene scene(host.services(), "Big");
        const lb::Json doc = lb::Json::parse(text);
        std::vector<lb::BuildError> errors;
        const bool ok = lb::SceneBuilder(scene, &host.assets()).BuildScene(doc, "Big.json", errors);
        // The build can succeed and still give the wrong count, in which case the error list may
        // be empty; hence the fallback text.
        if (!ok || CountObjects(scene) != kObjects) {
            state.SkipWithError(errors.empty() ? "wrong object count"
                                               : errors[0].ToString().c_str());
            break;
        }
        benchmark::DoNotOptimize(scene.roots().data());
    }
    state.counters["objects"] = double(kObjects);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kObjects));
}
BENCHMARK(BM_BuildScene2000FromJson)->Unit(benchmark::kMillisecond);

// The whole load by name: read the file, build, replace the current scene
// (the old one is torn down) and run every creation step.
void BM_LoadScene2000ByName(benchmark::State& state) {
    lb::Host host(Options());
    for (auto _ : state) {
        // The active scene is read only after LoadNow has succeeded, thanks to the short circuit.
        if (!host.scenes().LoadNow("Big") || CountObjects(*host.scenes().active()) != kObjects) {
            state.SkipWithError("the big scene did not load");
            break;
        }
    }
    state.counters["objects"] = double(kObjects);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kObjects));
}
BENCHMARK(BM_LoadScene2000ByName)->Unit(benchmark::kMillisecond);

}  // namespace
