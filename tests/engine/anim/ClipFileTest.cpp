// Reading clip and controller files: what a good file gives, and that a
// broken one names its file and the faulty field.
#include "AnimFixture.h"

namespace lb::test {
namespace {

// Checks clip and controller reading along two routes: fixture files loaded by name through the
// asset library, and JSON text handed straight to ParseClip. Good documents are compared field by
// field. Broken ones must give a null result plus an error string that holds the expected pieces,
// such as the field's path and the fault. BrokenFileTest runs one body over two tables of
// fixtures, one for clips and one for controllers, while the ClipFileTest cases build or load what
// they need themselves.
class ClipFileTest : public AnimTest {};

TEST_F(ClipFileTest, AGoodClipReadsItsCurvesAndEvents) {
    const AnimationClip* c = Clip("anim_door_open");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "anim_door_open");
    EXPECT_EQ(c->wrap, WrapMode::Once);
    EXPECT_EQ(c->length, 1.0f);
    // The size is asserted, not just expected, because the lines after it index into the vector.
    ASSERT_EQ(c->curves.size(), 1u);
    EXPECT_EQ(c->curves[0].path, "Hinge");
    EXPECT_EQ(c->curves[0].target, CurveTarget::LocalRotation);
    ASSERT_EQ(c->events.size(), 1u);
    // std::get throws if the argument holds another type, so this also checks that the argument
    // was stored as a string.
    EXPECT_EQ(std::get<std::string>(c->events[0].arg), "opened");

    const AnimationClip* e = Clip("anim_events");
    ASSERT_NE(e, nullptr);
    // Sorted by time, whatever the file order.
    ASSERT_EQ(e->events.size(), 3u);
    EXPECT_EQ(e->events[0].operation, "Count");
    EXPECT_EQ(e->events[1].time, 0.5f);
    EXPECT_EQ(e->events[2].time, 1.0f);
}

TEST_F(ClipFileTest, LengthDefaultsToTheLastKeyOrEvent) {
    std::string err;
    // The document gives no length. The last key is at 0.75 and the only event at 1.25, so the
    // later of the two, 1.25, becomes the clip's length.
    auto c = ParseClip(Json::parse(R"({ "curves": [ { "property": "localScale",
        "keys": [ { "time": 0, "value": [1, 1, 1] }, { "time": 0.75, "value": [2, 2, 2] } ] } ],
        "events": [ { "time": 1.25, "component": "AnimProbe", "operation": "Count" } ] })"),
                       "inline", "inline.json", err);
    ASSERT_NE(c, nullptr) << err;
    EXPECT_EQ(c->length, 1.25f);
}

TEST_F(ClipFileTest, CurvesHoldTheirEndsAndInterpolateBetween) {
    std::string err;
    auto c = ParseClip(Json::parse(R"({ "curves": [ { "property": "localPosition",
        "keys": [ { "time": 1, "value": [0, 0, 0] }, { "time": 3, "value": [4, -2, 8] } ] } ] })"),
                       "inline", "inline.json", err);
    ASSERT_NE(c, nullptr) << err;
    // The keys sit at 1 and 3. Times 0 and 9 fall outside them and take the nearest key's value.
    // At 2.5 the fraction is (2.5 - 1) / 2 = 0.75, which gives (3, -1.5, 6). All these values are
    // exact in binary, so the test can compare them without a tolerance.
    struct Case {
        float time;
        Vec3 want;
    } cases[] = {{0.0f, {0, 0, 0}},     {1.0f, {0, 0, 0}},  {2.0f, {2, -1, 4}},
                 {2.5f, {3, -1.5f, 6}}, {3.0f, {4, -2, 8}}, {9.0f, {4, -2, 8}}};
    for (const Case& k : cases) {
        // Evaluate writes into the caller's buffer, which must have room for every component of
        // the curve: three for a position.
        float v[3];
        c->curves[0].Evaluate(k.time, v);
        EXPECT_EQ(Vec3(v[0], v[1], v[2]), k.want) << "t=" << k.time;
    }
}

struct BrokenFile {
    const char* kind;
    const char* name;
    std::vector<std::string> mustSay;  // the file, the field, the fault
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenFile. Without it a failing case would print the parameter as raw bytes.
void PrintTo(const BrokenFile& b, std::ostream* os) {
    *os << b.kind << " " << b.name;
}

// Joining the fixture with WithParamInterface gives the test body both the world with its asset
// library and GetParam.
class BrokenFileTest : public AnimTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenFileTest, NamesTheFileAndTheField) {
    const BrokenFile& b = GetParam();
    std::string err;
    EXPECT_EQ(world.assets.Get(b.kind, b.name, err), nullptr);
    // Each part is searched for on its own, so a message may change its wording between the parts
    // without failing here.
    for (const std::string& part : b.mustSay)
        EXPECT_NE(err.find(part), std::string::npos) << "missing '" << part << "' in: " << err;
    // Nothing half-read is kept: asking again gives the same error.
    std::string again;
    EXPECT_EQ(world.assets.Get(b.kind, b.name, again), nullptr);
    EXPECT_EQ(again, err);
}

// The lambda names each case after its fixture file, so a failure shows which file it was.
// GoogleTest wants these names unique within a suite and made of letters, digits and underscores,
// which limits how new fixtures can be named.
INSTANTIATE_TEST_SUITE_P(
    Clips, BrokenFileTest,
    ::testing::Values(
        BrokenFile{"clip", "anim_bad_json", {"anim_bad_json.json", "not valid JSON", "line"}},
        BrokenFile{"clip",
                   "anim_bad_key_order",
                   {"anim_bad_key_order.json: curves[0].keys[1].time", "not after"}},
        BrokenFile{"clip", "anim_bad_wrap", {"anim_bad_wrap.json: wrap:", "pingpong"}},
        BrokenFile{"clip",
                   "anim_bad_property",
                   {"anim_bad_property.json: curves[0].property:", "'position'"}},
        BrokenFile{"clip",
                   "anim_bad_rotation",
                   {"anim_bad_rotation.json: curves[0].keys[1].value:", "[0,90]"}},
        BrokenFile{"clip",
                   "anim_bad_event_op",
                   {"anim_bad_event_op.json: events[0].operation:", "Explode"}},
        BrokenFile{"clip",
                   "anim_bad_event_arg",
                   {"anim_bad_event_arg.json: events[0].arg:", "Note takes string"}},
        BrokenFile{"clip",
                   "anim_bad_key_past_length",
                   {"anim_bad_key_past_length.json: curves[0].keys[0].time:", "past"}},
        BrokenFile{"clip",
                   "anim_bad_unknown_key",
                   {"anim_bad_unknown_key.json: wrapMode:", "unknown key"}},
        BrokenFile{
            "clip", "anim_bad_class", {"anim_bad_class.json: curves[0].property:", "NoSuchThing"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same test body runs again with the "animator" kind. A second instantiation of one suite
// needs its own prefix to keep the test names apart.
INSTANTIATE_TEST_SUITE_P(
    Controllers, BrokenFileTest,
    ::testing::Values(
        BrokenFile{"animator",
                   "anim_bad_condition",
                   {"anim_bad_condition.json: transitions[0].conditions[0].param:", "'Speed'"}},
        BrokenFile{"animator",
                   "anim_bad_op",
                   {"anim_bad_op.json: transitions[0].conditions[0].op:", "bool"}},
        BrokenFile{"animator",
                   "anim_bad_state_clip",
                   {"anim_bad_state_clip.json: states[0].clip:", "anim_missing_clip"}},
        // A broken clip inside says where both faults are.
        BrokenFile{"animator",
                   "anim_bad_clip_inside",
                   {"anim_bad_clip_inside.json: states[0].clip:", "anim_bad_wrap.json: wrap"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every document here is well-formed JSON, so Json::parse succeeds and it is ParseClip that must
// find the fault. In the colour case the first key sets the width: [1, 1] has two numbers, so the
// plain 1 that follows counts as one and is refused. The time 1e300 fits a double but lies far
// beyond the range of a float.
TEST_F(ClipFileTest, InlineFaultsOfClipDocuments) {
    struct Case {
        const char* doc;
        const char* field;
    } cases[] = {
        {R"([])", "x.json: a clip is a JSON object"},
        {R"({"wrap": "loop"})", "x.json: wrap: a looping clip needs a length above 0"},
        {R"({"length": -1})", "x.json: length:"},
        {R"({"curves": [{"property": "active", "interpolation": "linear", "keys": [{"time": 0, "value": true}]}]})",
         "curves[0].interpolation:"},
        {R"({"curves": [{"property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0, 0]}]}]})",
         "curves[0].keys[0].value: a quaternion of length 0"},
        {R"({"curves": [{"property": "AnimProbe.color", "keys": [{"time": 0, "value": [1, 1]}, {"time": 1, "value": 1}]}]})",
         "curves[0].keys[1].value: has 1 numbers, the first key has 2"},
        {R"({"curves": [{"property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
                        {"property": "localScale", "keys": [{"time": 0, "value": [2, 2, 2]}]}]})",
         "curves[1]: ('' localScale) is already driven by curves[0]"},
        {R"({"curves": [{"property": "localScale", "keys": []}]})", "curves[0].keys:"},
        {R"({"events": [{"time": 0, "operation": "NoOneHasThis"}]})",
         "events[0].operation: no component class"},
        {R"({"events": [{"time": 1e300, "operation": "Count"}]})", "events[0].time:"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(ParseClip(Json::parse(c.doc), "x", "x.json", err), nullptr) << c.doc;
        EXPECT_NE(err.find(c.field), std::string::npos) << "got: " << err;
    }
}

TEST_F(ClipFileTest, AGoodControllerReadsStatesTransitionsAndDefaults) {
    const AnimatorController* c = Controller("anim_enemy");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->states.size(), 4u);
    // The default state is kept as an index into states, not as a name.
    EXPECT_EQ(c->states[size_t(c->defaultState)].name, "idle");
    EXPECT_EQ(c->states[1].clip, Clip("anim_walk")) << "states share the library's clips";
    EXPECT_EQ(c->states[1].speed, 1.5f);
    ASSERT_EQ(c->transitions.size(), 6u);
    // A transition out of "any" holds the kAny marker in from, where others hold a state, so code
    // that uses from as an index must test for it first.
    EXPECT_EQ(c->transitions[4].from, AnimatorTransition::kAny);
    EXPECT_EQ(c->parameters[size_t(c->FindParameter("Hit"))].type, AnimatorParamType::Trigger);
}

}  // namespace
}  // namespace lb::test
