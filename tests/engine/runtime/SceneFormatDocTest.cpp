// The example of docs/scene-format.md loads as written and means what the
// document says.
#include "engine/runtime/Host.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneEvent.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace lb {
namespace {

namespace fs = std::filesystem;

// Takes the JSON examples out of the scene format document, writes them to a temporary content
// folder and loads them through a real Host. The components below exist for the example: their
// Reflect methods tie the names used in the JSON to fields and operations. SetUp registers them
// and unpacks the files before the test makes its host; the test then checks the objects, the
// overrides and the references, and at last presses a switch to see its event arrive.
enum class LampMode { Steady = 0, Flicker = 1 };
LB_ENUM_NAMES(LampMode, {LampMode::Steady, "Steady"}, {LampMode::Flicker, "Flicker"})

class Lamp : public Component {
public:
    float intensity = 1;
    Color colour{1, 1, 1, 1};
    LampMode mode = LampMode::Steady;
    LayerMask layers;
    bool lit = false;
    static void Reflect(Schema<Lamp>& s) {
        s.Field("intensity", &Lamp::intensity);
        s.Field("colour", &Lamp::colour);
        s.Field("mode", &Lamp::mode);
        s.Field("layers", &Lamp::layers);
        s.Private("lit", &Lamp::lit);
        // An operation is listed by name so that an event in the JSON can call it; SetIntensity
        // shows one that takes a value.
        s.Operation("TurnOn", &Lamp::TurnOn);
        s.Operation("SetIntensity", &Lamp::SetIntensity);
    }
    void TurnOn() { lit = true; }
    void SetIntensity(float v) { intensity = v; }
};

// A plain record, not a component: it has its own schema and is filled as the single field
// "timing" of the switch.
struct SwitchTiming {
    float delay = 0;
    int repeats = 0;
    static void Reflect(RecordSchema<SwitchTiming>& s) {
        s.Field("delay", &SwitchTiming::delay);
        s.Field("repeats", &SwitchTiming::repeats);
    }
};

class LightSwitch : public Component {
public:
    std::string label;
    // Points at a lamp elsewhere in the scene and does not own it; it stays null until the loader
    // finds the path given in the JSON.
    Lamp* lamp = nullptr;
    const Template* spare = nullptr;
    SwitchTiming timing;
    Vec2 glow{0, 0};
    SceneEvent onPress;
    static void Reflect(Schema<LightSwitch>& s) {
        s.Field("label", &LightSwitch::label);
        s.Field("lamp", &LightSwitch::lamp);
        s.Field("spare", &LightSwitch::spare);
        s.Field("timing", &LightSwitch::timing);
        s.Field("glow", &LightSwitch::glow);
        s.Field("onPress", &LightSwitch::onPress);
        s.Operation("Press", &LightSwitch::Press);
    }
    // Does nothing itself: what a press causes is listed in the scene file.
    void Press() { onPress.Invoke(); }
};

// Every "<!-- example: PATH -->" of the document with the JSON block after it.
std::vector<std::pair<std::string, std::string>> Examples(const std::string& markdown) {
    std::vector<std::pair<std::string, std::string>> out;
    // The first group is the path, which holds no space; the second is the JSON. [\s\S] is used
    // because a dot does not match a line break, and the lazy *? stops at the nearest closing
    // fence, so two examples are not taken as one.
    const std::regex block(R"(<!-- example: ([^ ]+) -->\s*```json\n([\s\S]*?)```)");
    // The iterator "end" is made without arguments, which is how the end of the matches is
    // written.
    for (std::sregex_iterator it(markdown.begin(), markdown.end(), block), end; it != end; ++it)
        out.emplace_back((*it)[1].str(), (*it)[2].str());
    return out;
}

class SceneFormatDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::Get().Register<Lamp>("Lamp");
        Registry::Get().Register<LightSwitch>("LightSwitch");
        dir =
            fs::temp_directory_path() / ("lastbell-scene-format-doc-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // The macro is a string literal joined to the path, so the document is found from whatever
        // folder the test runs in.
        std::ifstream in(LASTBELL_SOURCE_DIR "/docs/scene-format.md");
        ASSERT_TRUE(in) << "docs/scene-format.md is missing";
        std::stringstream ss;
        ss << in.rdbuf();
        for (auto& [path, text] : Examples(ss.str())) {
            fs::create_directories((dir / path).parent_path());
            std::ofstream(dir / path) << text;
            // Kept in the order of the document, which the test compares.
            files.push_back(path);
        }
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::vector<std::string> files;
};

TEST_F(SceneFormatDocTest, TheExampleLoadsAndMeansWhatTheDocumentSays) {
    // Stops the test if the pattern found nothing or an example was added, renamed or moved.
    ASSERT_EQ(files, (std::vector<std::string>{"templates/lamp_post.json", "scenes/Example.json"}));
    HostOptions o;
    o.contentDir = dir;
    Host host(o);
    std::vector<BuildError> errors;
    // Build is called first because it collects the errors, which can then be listed one by one;
    // LoadNow only tells whether it worked.
    EXPECT_NE(host.scenes().Build("Example", errors), nullptr);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(host.scenes().LoadNow("Example"));
    Scene& s = *host.scenes().active();

    GameObject* post = s.FindObject("Hallway/Post");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->tag(), "Prop") << "the template's own values stay unless replaced";
    // Turned 90 degrees: the bulb, 3 m up, stays above the post's foot.
    GameObject* bulb = s.FindObject("Hallway/Post/Bulb");
    ASSERT_NE(bulb, nullptr);
    const Vec3 bp = bulb->transform().position();
    EXPECT_NEAR(bp.x, 4, 1e-5);
    EXPECT_NEAR(bp.y, 3, 1e-5);
    EXPECT_NEAR(bp.z, 10, 1e-5);

    Lamp* lamp = bulb->GetComponent<Lamp>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->intensity, 1.5f) << "the override wins";
    EXPECT_EQ(lamp->mode, LampMode::Flicker);
    // Layers 0 and 8 are one bit each, 1 + 256 = 257.
    EXPECT_EQ(lamp->layers.bits, (1u << 0) | (1u << 8));
    EXPECT_FLOAT_EQ(lamp->colour.g, 0.9f);
    EXPECT_FLOAT_EQ(lamp->colour.a, 1.0f);

    auto* postSwitch = post->GetComponent<LightSwitch>();
    ASSERT_NE(postSwitch, nullptr);
    EXPECT_EQ(postSwitch->lamp, lamp) << "a template's path starts at its own root";

    GameObject* sw = s.FindObject("Hallway/Switch");
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->tag(), "Interact");
    EXPECT_EQ(sw->layer(), 8);
    auto* hall = sw->GetComponent<LightSwitch>();
    ASSERT_NE(hall, nullptr);
    // Two switches reach one lamp, this one by a path in the scene and the post's by a path in the
    // template.
    EXPECT_EQ(hall->lamp, lamp);
    ASSERT_NE(hall->spare, nullptr);
    // The field holds the template itself, known by its file name, and not an object made from it.
    EXPECT_EQ(hall->spare->name, "lamp_post");
    EXPECT_FLOAT_EQ(hall->timing.delay, 0.5f);
    EXPECT_EQ(hall->timing.repeats, 2);
    EXPECT_FLOAT_EQ(hall->glow.y, 0.25f);

    GameObject* sign = s.FindObject("Hallway/Sign");
    ASSERT_NE(sign, nullptr);
    // Checked before the press, so that the press is seen to be what shows the sign.
    EXPECT_FALSE(sign->activeSelf());
    // One press runs the whole event before it returns, with no frame between: the lamp is lit,
    // its intensity goes from 1.5 to 2 and the sign is shown.
    hall->Press();
    EXPECT_TRUE(lamp->lit);
    EXPECT_FLOAT_EQ(lamp->intensity, 2.0f);
    EXPECT_TRUE(sign->activeSelf());
}

}  // namespace
}  // namespace lb
