/*
 * Drives the UI through a complete test world: mouse helpers set the input and run a frame, the
 * event system routes the pointer, and recorders on the elements write what they hear into one
 * log. Because the recorders of a fixture share that log, its order is the order of events across
 * elements. A test builds elements, attaches recorders, moves the mouse and then reads the log
 * with Take, which also empties it. The canvas is created before the test body runs, and elements
 * hang under it unless another parent is given.
 */
#pragma once
// A test world with one screen-space canvas and helpers to hang elements on
// it, plus a handler that records the pointer events it hears.

#include "support/TestWorld.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb::test {

/// Writes "LABEL.hook" for every pointer event into a shared list.
class PointerRecorder : public Component, public PointerHandler {
public:
    // Not owned. While it is null, events are still kept in the recorder's own list.
    std::vector<std::string>* log = nullptr;
    std::string label;
    // Copies, so a test can check an early event after later frames. Take does not clear this
    // list, so it grows over the whole test.
    std::vector<PointerEventData> events;

    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
    void OnBeginDrag(const PointerEventData& e) override { Note("begin", e); }
    void OnDrag(const PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Note("end", e); }
    void OnPointerClick(const PointerEventData& e) override { Note("click", e); }

private:
    void Note(const char* hook, const PointerEventData& e) {
        events.push_back(e);
        if (log) log->push_back(label + "." + hook);
    }
};

// The defaults give a 100 x 100 element in the middle of its parent. With equal anchors sizeDelta
// is the size itself; with anchors apart it is added to the stretched size.
struct ElementLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
};

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        // GoogleTest builds a new fixture for each test, so this runs many times in one process.
        RegisterUiComponents();
        world.services.screenSize = Vec2{800, 600};
        canvasObject = scene().CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
    }

    Scene& scene() { return world.scene(); }
    UiEventSystem& events() { return UiEventSystem::Of(scene()); }

    /// An element under `parent` (the canvas when null), with an Image when asked.
    GameObject* Element(const std::string& name, const ElementLayout& layout,
                        GameObject* parent = nullptr, bool withImage = true) {
        // Creation order matters: a later sibling lies on top and gets the press first.
        GameObject* o = scene().CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = layout.anchorMin;
        rt->anchorMax = layout.anchorMax;
        rt->pivot = layout.pivot;
        rt->anchoredPosition = layout.anchoredPosition;
        rt->sizeDelta = layout.sizeDelta;
        if (withImage) o->AddComponent<Image>();
        return o;
    }
    /// A 100 x 100 image centred at the screen point (canvas scale 1).
    GameObject* Box(const std::string& name, Vec2 centre, GameObject* parent = nullptr) {
        ElementLayout layout;
        // Anchored to the parent's (0, 0) corner with a centred pivot, the position is the
        // element's centre. Directly under the canvas, (100, 100) covers 50 to 150 on both axes;
        // under a smaller parent it would count from that parent's corner.
        layout.anchorMin = layout.anchorMax = Vec2{0, 0};
        layout.anchoredPosition = centre;
        return Element(name, layout, parent);
    }
    PointerRecorder* Record(GameObject* o, const std::string& label) {
        auto* r = o->AddComponent<PointerRecorder>();
        r->log = &log;
        r->label = label;
        return r;
    }
    // Swaps in an empty list and returns the old one. The log object stays in place, so the
    // recorders' pointers remain valid.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    // Mouse through Input, a frame at a time.
    void MouseDown(Vec2 p) {
        // Position and button change in the same frame, so the press lands at p with no separate
        // move before it.
        world.input.SetMousePosition(p);
        world.input.SetMouseButton(0, true);
        world.Frame();
    }
    void MouseMove(Vec2 p) {
        world.input.SetMousePosition(p);
        world.Frame();
    }
    void MouseUp(Vec2 p) {
        // If p differs from the last position, the release frame also counts as a move, and a
        // dragged element hears one more drag before the up.
        world.input.SetMousePosition(p);
        world.input.SetMouseButton(0, false);
        world.Frame();
    }

    TestWorld world;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::string> log;
};

using Strings = std::vector<std::string>;

}  // namespace lb::test
