// raycast, path, sounds, click, drag: what the physics, navigation, audio
// and UI modules show the console.
#include "app/Console.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiEventSystem.h"

#include <cmath>

namespace lb::app {

namespace {

// Prints the path and distance of the object hit, or "none"; a miss is an ordinary answer, not an
// error.
void Raycast(Console& c, const CommandArgs& a) {
    a.Expect(6, 7, "raycast X Y Z DX DY DZ [MASK]");
    Vec3 origin, dir;
    const char* names[6] = {"x", "y", "z", "dx", "dy", "dz"};
    for (int i = 0; i < 3; ++i) origin[i] = Console::ParseFloat(a.Word(size_t(i), names[i]), names[i]);
    for (int i = 0; i < 3; ++i) dir[i] = Console::ParseFloat(a.Word(size_t(i + 3), names[i + 3]), names[i + 3]);
    // Normalizing a zero vector would divide by zero. Written as a negated comparison, the test
    // also refuses a length that is NaN.
    if (!(glm::length(dir) > 0)) throw ConsoleError("raycast: the direction must not be zero");
    LayerMask mask = kDefaultRaycastMask;
    if (a.size() == 7) {
        const int32_t bits = Console::ParseInt(a.Word(6, "mask"), "mask");
        // The parsed number is signed and its bits are kept as they are, so -1 becomes a mask with
        // all 32 bits set.
        mask.bits = static_cast<uint32_t>(bits);
    }
    RaycastHit hit;
    // The direction is normalized, so its typed length has no effect: 0 0 2 and 0 0 1 cast the
    // same ray. The hit is read only when the call returns true.
    if (Physics::Raycast(c.ActiveScene(), origin, glm::normalize(dir), hit, kInfinity, mask))
        c.Print("raycast = " + hit.gameObject->Path() + " " + math::FormatFloat(hit.distance));
    else
        c.Print("raycast = none");
}

void Path(Console& c, const CommandArgs& a) {
    a.Expect(1, "path PATH");
    const std::string& path = a.Word(0, "object path");
    auto* agent = c.FindObject(path).GetComponent<NavMeshAgent>();
    if (!agent) throw ConsoleError("'" + path + "' has no NavMeshAgent");
    c.Print(path + " path = " + agent->PathText());
}

void Sounds(Console& c, const CommandArgs& a) {
    a.Expect(0, "sounds");
    // The cast gives null both for another kind of device and for no device at all, so one test
    // covers the two.
    auto* device = dynamic_cast<NullAudioDevice*>(c.host().audio());
    if (!device) throw ConsoleError("sounds: this run has no recording audio device");
    for (const std::string& line : device->PlayLines()) c.Print(line);
}

void Click(Console& c, const CommandArgs& a) {
    a.Expect(1, "click PATH");
    GameObject& element = c.FindObject(a.Word(0, "object path"));
    std::string why;
    // A refused click becomes a console error carrying the reason, so a script cannot pass over it
    // unnoticed.
    if (!ClickElement(element, &why)) throw ConsoleError("click: " + why);
}

void Drag(Console& c, const CommandArgs& a) {
    a.Expect(3, "drag PATH X Y");
    // The object is looked up before the numbers are parsed, so with both wrong it is the path
    // that gets reported.
    GameObject& element = c.FindObject(a.Word(0, "object path"));
    const Vec2 to(Console::ParseFloat(a.Word(1, "x"), "x"), Console::ParseFloat(a.Word(2, "y"), "y"));
    std::string why;
    if (!DragElement(element, to, 4, &why)) throw ConsoleError("drag: " + why);
}

}  // namespace

// The usage strings repeat the ones the handlers give to Expect without the command name; change
// both together.
void AddModuleCommands(Console& console) {
    console.AddCommand("raycast", "X Y Z DX DY DZ [MASK]", Raycast);
    console.AddCommand("path", "PATH", Path);
    console.AddCommand("sounds", "", Sounds);
    console.AddCommand("click", "PATH", Click);
    console.AddCommand("drag", "PATH X Y", Drag);
}

}  // namespace lb::app
