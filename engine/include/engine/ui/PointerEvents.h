#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneEvent.h"

namespace lb {

/// Pointer id of the left mouse button (and of the console's simulated
/// pointer); touches use their finger id.
inline constexpr int kMousePointerId = -1;

/// One pointer event, positions in screen pixels (origin bottom-left).
struct PointerEventData {
    int pointerId = kMousePointerId;
    /// True for a finger, false for the mouse.
    bool touch = false;
    Vec2 position{0, 0};
    /// Movement since the previous event of this press (zero on the press).
    Vec2 delta{0, 0};
    /// Where the pointer went down.
    Vec2 pressPosition{0, 0};
    /// A drag has begun for this press.
    bool dragging = false;
};
using PointerEvent = PointerEventData;

/// Implemented next to Component by anything that reacts to the pointer:
///   class Joystick : public Component, public PointerHandler { ... };
/// The event system finds handlers with dynamic_cast<PointerHandler*>.
///
/// For one press a handler gets: OnPointerDown; then, once the pointer
/// moves, OnBeginDrag followed by OnDrag for every move; on release
/// OnPointerUp, then OnPointerClick when released over the same element,
/// then OnEndDrag when a drag had begun. Drag, up and end-of-drag go to the
/// handlers that got the down even after the pointer has left them.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

/// Scene events for pointer input, for content that needs no code: an
/// on-screen button binds onPointerDown to press a virtual button and
/// onPointerUp to release it.
class PointerEvents : public Component, public PointerHandler {
public:
    SceneEvent onPointerDown;
    SceneEvent onPointerUp;
    SceneEvent onBeginDrag;
    SceneEvent onDrag;
    SceneEvent onEndDrag;
    SceneEvent onPointerClick;

    static void Reflect(Schema<PointerEvents>& s);

    void OnPointerDown(const PointerEventData&) override { onPointerDown.Invoke(); }
    void OnPointerUp(const PointerEventData&) override { onPointerUp.Invoke(); }
    void OnBeginDrag(const PointerEventData&) override { onBeginDrag.Invoke(); }
    void OnDrag(const PointerEventData&) override { onDrag.Invoke(); }
    void OnEndDrag(const PointerEventData&) override { onEndDrag.Invoke(); }
    void OnPointerClick(const PointerEventData&) override { onPointerClick.Invoke(); }
};

/// Fires `event` with `value` handed to every binding whose operation takes
/// a float (their stored argument is ignored); other bindings get their
/// stored argument, as with SceneEvent::Invoke.
void InvokeWithValue(const SceneEvent& event, float value);

}  // namespace lb
