// button, axis, touch, mouse: the player's hands, as the front-end would
// report them between frames.
#include "app/Console.h"

#include "engine/input/Input.h"
#include "engine/runtime/Host.h"

namespace lb::app {

namespace {

// Reads two neighbouring words as a point. Braces fix the order, so a bad x is reported before a
// bad y. Both callers check the word count first.
Vec2 ReadPoint(const CommandArgs& a, size_t from) {
    return {Console::ParseFloat(a.Word(from, "x"), "x"),
            Console::ParseFloat(a.Word(from + 1, "y"), "y")};
}

// The edge must be exactly "down" or "up"; other words throw before the input state changes. The
// button name is handed on unchecked.
void Button(Console& c, const CommandArgs& a) {
    a.Expect(2, "button down|up NAME");
    const std::string& edge = a.Word(0, "down or up");
    const std::string& name = a.Word(1, "button name");
    if (edge == "down")
        c.host().input().PressButton(name);
    else if (edge == "up")
        c.host().input().ReleaseButton(name);
    else
        throw ConsoleError("button: expected down or up, got '" + edge + "'");
}

void Axis(Console& c, const CommandArgs& a) {
    a.Expect(2, "axis NAME VALUE");
    c.host().input().SetAxis(a.Word(0, "axis name"),
                             Console::ParseFloat(a.Word(1, "axis value"), "axis value"));
}

// The phase decides how many words are right, four for begin and move but two for end, so it is
// read before Expect is called.
void TouchCommand(Console& c, const CommandArgs& a) {
    const std::string& phase = a.Word(0, "begin, move or end");
    Input& in = c.host().input();
    if (phase == "begin" || phase == "move") {
        a.Expect(4, "touch begin|move ID X Y");
        // The id and the point are both parsed before Input is told, so a malformed number never
        // leaves a touch half reported.
        const int32_t id = Console::ParseInt(a.Word(1, "finger id"), "finger id");
        const Vec2 p = ReadPoint(a, 2);
        if (phase == "begin")
            in.TouchBegin(id, p);
        else
            in.TouchMove(id, p);
    } else if (phase == "end") {
        a.Expect(2, "touch end ID");
        in.TouchEnd(Console::ParseInt(a.Word(1, "finger id"), "finger id"));
    } else {
        throw ConsoleError("touch: expected begin, move or end, got '" + phase + "'");
    }
}

void Mouse(Console& c, const CommandArgs& a) {
    a.Expect(2, "mouse X Y");
    c.host().input().SetMousePosition(ReadPoint(a, 0));
}

}  // namespace

// The handlers are local to this file, so this registration is how the console reaches them. A new
// command needs its line here as well as its handler.
void AddInputCommands(Console& console) {
    console.AddCommand("button", "down|up NAME", Button);
    console.AddCommand("axis", "NAME VALUE", Axis);
    console.AddCommand("touch", "begin ID X Y | move ID X Y | end ID", TouchCommand);
    console.AddCommand("mouse", "X Y", Mouse);
}

}  // namespace lb::app
