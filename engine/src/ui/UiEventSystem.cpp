/*
 * Turns mouse and touch input into pointer events for UI components. BeforeUpdate refreshes the
 * layout, then feeds the mouse and the touches into Press, Move and Release, which share
 * m_pointers: one entry per held pointer, with its target, handlers, positions and drag state.
 * Press picks the target by raycast and the entry keeps it until release, unless the object is
 * freed, so a drag stays with the object it began on. Send delivers the hooks; since handlers may
 * change the map, entries are looked up again after it. ClickElement and DragElement run the same
 * steps under the mouse's key.
 */
#include "engine/ui/UiEventSystem.h"

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace lb {

namespace {
// A console command cannot ask for an endless drag.
constexpr int kMaxDragMoves = 1000;

std::string FormatPoint(Vec2 p) {
    return math::FormatFloat(p.x) + " " + math::FormatFloat(p.y);
}
}  // namespace

void UiEventSystem::BeforeUpdate() {
    // Comes first so that the raycasts below test refreshed rectangles; it runs even when there is
    // no input.
    RefreshLayout();
    Input* input = m_scene.services().input;
    if (!input) return;
    ProcessMouse(*input);
    ProcessTouches(*input);
}

void UiEventSystem::LateFrame(float) {
    RefreshLayout();
}

// The entry stays in the map without a target: the pointer still counts as pressed, Send does
// nothing for it, and its release drops it without a click.
void UiEventSystem::ObjectFreed(GameObject& object) {
    for (auto& [key, p] : m_pointers)
        if (p.target == &object) {
            p.target = nullptr;
            p.handlers.clear();
        }
}

void UiEventSystem::RefreshLayout() {
    RectTransform::LayoutPass pass;
    for (RectTransform* rt : m_scene.FindAll<RectTransform>()) rt->Refresh();
}

// Walks the draw order backwards, so the topmost graphic comes first.
std::vector<Graphic*> UiEventSystem::RaycastAll(Vec2 screenPoint) {
    std::vector<Graphic*> hits;
    const std::vector<Graphic*> graphics = GraphicsInDrawOrder(m_scene);
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->Contains(screenPoint)) hits.push_back(g);
    }
    return hits;
}

// Stops at the topmost match. That graphic blocks those beneath it even when nothing on it handles
// the pointer, because Press looks no further down.
Graphic* UiEventSystem::Raycast(Vec2 screenPoint) {
    const std::vector<Graphic*> graphics = GraphicsInDrawOrder(m_scene);
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->Contains(screenPoint)) return g;
    }
    return nullptr;
}

bool UiEventSystem::IsPointerOverUI() {
    const Input* input = m_scene.services().input;
    return input && Raycast(input->MousePosition()) != nullptr;
}

bool UiEventSystem::IsPointerOverUI(int fingerId) {
    const Input* input = m_scene.services().input;
    if (!input) return false;
    for (const Touch& t : input->Touches())
        if (t.fingerId == fingerId) return Raycast(t.position) != nullptr;
    return false;
}

GameObject* UiEventSystem::PressedObject(int pointerId, bool touch) const {
    auto it = m_pointers.find(Key{touch, pointerId});
    return it == m_pointers.end() ? nullptr : it->second.target;
}

// Also true for a press that landed on nothing, where PressedObject gives nullptr.
bool UiEventSystem::IsPressed(int pointerId, bool touch) const {
    return m_pointers.count(Key{touch, pointerId}) != 0;
}

void UiEventSystem::ProcessMouse(Input& input) {
    const Key key{false, kMousePointerId};
    const Vec2 pos = input.MousePosition();
    // One frame may show a release and then a new press.
    if (m_pointers.count(key) && input.GetMouseButtonUp(0)) Release(key, pos, true);
    if (input.GetMouseButtonDown(0)) {
        // Still tracked here means the earlier press never showed its release, so it ends without
        // a click before the new one begins.
        if (m_pointers.count(key)) Release(key, pos, false);
        Press(key, pos);
        return;
    }
    if (!m_pointers.count(key)) return;
    if (!input.GetMouseButton(0)) {
        // Gone without a release (input reset): no click.
        Release(key, pos, false);
        return;
    }
    Move(key, pos);
}

void UiEventSystem::ProcessTouches(Input& input) {
    // A copy: a handler may reset the input while we walk the touches.
    const std::vector<Touch> touches = input.Touches();
    for (const Touch& t : touches) {
        const Key key{true, t.fingerId};
        // A finger whose Began was not seen has no entry, so its later phases are ignored.
        const bool tracked = m_pointers.count(key) != 0;
        switch (t.phase) {
            case TouchPhase::Began:
                if (tracked) Release(key, t.position, false);
                Press(key, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (tracked) Move(key, t.position);
                break;
            case TouchPhase::Ended:
                if (tracked) Release(key, t.position, true);
                break;
            case TouchPhase::Canceled:
                if (tracked) Release(key, t.position, false);
                break;
        }
    }
    // Tracked fingers missing from the list are released at their last position, without a click.
    // They are collected first because Release erases from the map being walked.
    std::vector<Key> vanished;
    for (const auto& [key, p] : m_pointers) {
        if (!key.touch) continue;
        const bool present = std::any_of(touches.begin(), touches.end(),
                                         [&](const Touch& t) { return t.fingerId == key.id; });
        if (!present) vanished.push_back(key);
    }
    for (const Key& key : vanished) {
        // A handler run by an earlier release in this loop may already have removed this entry.
        auto it = m_pointers.find(key);
        if (it != m_pointers.end()) Release(key, it->second.position, false);
    }
}

// Climbs from the hit graphic to the nearest object with an active, enabled handler, so a graphic
// without one passes the press to its parent. Handlers further up are not collected. A null list
// means that only the object is wanted.
GameObject* UiEventSystem::HandlerObject(Graphic* hit, std::vector<Component*>* handlers) {
    for (Transform* t = &hit->transform(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        std::vector<Component*> found;
        for (const auto& c : o.components())
            if (!c->destroyed() && c->isActiveAndEnabled() &&
                dynamic_cast<PointerHandler*>(c.get()))
                found.push_back(c.get());
        if (!found.empty()) {
            if (handlers) *handlers = std::move(found);
            return &o;
        }
    }
    return nullptr;
}

PointerEventData UiEventSystem::MakeEvent(Key key, const Pointer& p, Vec2 delta) {
    PointerEventData e;
    e.pointerId = key.id;
    e.touch = key.touch;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.dragging = p.dragging;
    return e;
}

void UiEventSystem::Send(Key key, Hook hook, Vec2 delta) {
    auto it = m_pointers.find(key);
    if (it == m_pointers.end() || !it->second.target) return;
    // Copies: a handler may press, release or click anew, changing the map.
    GameObject* target = it->second.target;
    const std::vector<Component*> handlers = it->second.handlers;
    const PointerEventData e = MakeEvent(key, it->second, delta);
    for (Component* c : handlers) {
        // Only a component still on the target is called; a destroyed one hears nothing.
        bool live = false;
        // An earlier handler may have removed c, so it is compared by address and not dereferenced
        // until found among the target's components.
        for (const auto& own : target->components())
            if (own.get() == c) {
                live = !c->destroyed();
                break;
            }
        if (!live) continue;
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (!h) continue;
        switch (hook) {
            case Hook::Down:
                h->OnPointerDown(e);
                break;
            case Hook::Up:
                h->OnPointerUp(e);
                break;
            case Hook::BeginDrag:
                h->OnBeginDrag(e);
                break;
            case Hook::Drag:
                h->OnDrag(e);
                break;
            case Hook::EndDrag:
                h->OnEndDrag(e);
                break;
            case Hook::Click:
                h->OnPointerClick(e);
                break;
        }
    }
}

void UiEventSystem::Press(Key key, Vec2 pos) {
    Pointer p;
    p.position = pos;
    p.pressPosition = pos;
    if (Graphic* hit = Raycast(pos)) p.target = HandlerObject(hit, &p.handlers);
    // Stored before sending, since Send reads the map. A press that hit nothing is stored too,
    // which keeps the pointer tracked until its release.
    m_pointers[key] = std::move(p);
    Send(key, Hook::Down, Vec2{0, 0});
}

void UiEventSystem::Move(Key key, Vec2 pos) {
    auto it = m_pointers.find(key);
    if (it == m_pointers.end()) return;
    Pointer& p = it->second;
    const Vec2 delta = pos - p.position;
    // A still pointer sends nothing, so Release can call Move without causing a spare drag event.
    if (delta == Vec2{0, 0}) return;
    p.position = pos;
    bool begins = false;
    if (!p.dragging) {
        const float threshold = std::isfinite(dragThreshold) ? std::max(0.0f, dragThreshold) : 0.0f;
        // Measured from the press, not from the last position, so slow movement adds up: with a
        // threshold of 10, steps of 4 pixels in one direction start the drag on the third, at 12.
        if (glm::length(pos - p.pressPosition) > threshold) {
            p.dragging = true;
            begins = true;
        }
    }
    // Copied before sending, as a handler may erase the entry p refers to. The move that starts a
    // drag sends BeginDrag and then Drag, with the same delta.
    const bool dragging = p.dragging;
    if (begins) Send(key, Hook::BeginDrag, delta);
    if (dragging) Send(key, Hook::Drag, delta);
}

void UiEventSystem::Release(Key key, Vec2 pos, bool allowClick) {
    // Brings the pointer to its final place first, which can still start or continue a drag.
    // Handlers may run there, hence the fresh lookup.
    Move(key, pos);
    auto it = m_pointers.find(key);
    if (it == m_pointers.end()) return;
    // Decided before the up handlers run, so what they change cannot matter.
    bool click = false;
    if (allowClick && it->second.target) {
        Graphic* hit = Raycast(pos);
        // The release must lead to the same handling object as the press, though not to the same
        // graphic. A drag that ends there clicks too.
        click = hit && HandlerObject(hit, nullptr) == it->second.target;
    }
    Send(key, Hook::Up, Vec2{0, 0});
    if (click) Send(key, Hook::Click, Vec2{0, 0});
    // The entry is kept this long so that up and click handlers can still query the press; they
    // may also have ended it themselves.
    it = m_pointers.find(key);
    if (it == m_pointers.end()) return;
    if (it->second.dragging) Send(key, Hook::EndDrag, Vec2{0, 0});
    m_pointers.erase(key);
}

// centre is meaningful only when this returns true; why may be null.
bool UiEventSystem::ElementCentre(GameObject& element, Vec2& centre, std::string* why) {
    auto fail = [&](const std::string& msg) {
        if (why) *why = "'" + element.Path() + "' " + msg;
        return false;
    };
    if (&element.scene() != &m_scene) return fail("is not in this scene");
    if (!element.activeInHierarchy()) return fail("is not active");
    RectTransform* rt = element.GetComponent<RectTransform>();
    if (!rt) return fail("is not a UI element (no RectTransform)");
    Canvas* canvas = RootCanvasOf(element);
    if (!canvas || !canvas->isActiveAndEnabled()) return fail("is not on an active canvas");
    centre = rt->ScreenCenter();
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
        return fail("has no place on the screen");
    return true;
}

// Acts on whatever is topmost at the element's centre, so the object returned may be a parent of
// the element or something covering it.
GameObject* UiEventSystem::ClickElement(GameObject& element, std::string* why) {
    Vec2 centre;
    if (!ElementCentre(element, centre, why)) return nullptr;
    const Key key{false, kMousePointerId};
    // This click shares the mouse's key, so a press in progress is ended first, without a click.
    if (auto it = m_pointers.find(key); it != m_pointers.end())
        Release(key, it->second.position, false);
    Press(key, centre);
    // Read before Release, which erases the entry.
    GameObject* got = PressedObject(key.id, key.touch);
    Release(key, centre, true);
    if (!got && why) *why = "nothing at " + FormatPoint(centre) + " handles the pointer";
    return got;
}

GameObject* UiEventSystem::DragElement(GameObject& element, Vec2 toScreen, int moves,
                                       std::string* why) {
    if (!std::isfinite(toScreen.x) || !std::isfinite(toScreen.y)) {
        if (why) *why = "the drag target is not a point on the screen";
        return nullptr;
    }
    Vec2 centre;
    if (!ElementCentre(element, centre, why)) return nullptr;
    // At least one move, so the division below never has a zero divisor.
    moves = std::clamp(moves, 1, kMaxDragMoves);
    const Key key{false, kMousePointerId};
    if (auto it = m_pointers.find(key); it != m_pointers.end())
        Release(key, it->second.position, false);
    Press(key, centre);
    GameObject* got = PressedObject(key.id, key.touch);
    // Evenly spaced stops: from x 0 to 100 in 4 moves they are 25, 50, 75 and 100.
    for (int i = 1; i <= moves; ++i)
        Move(key, centre + (toScreen - centre) * (float(i) / float(moves)));
    Release(key, toScreen, true);
    if (!got && why) *why = "nothing at " + FormatPoint(centre) + " handles the pointer";
    return got;
}

// A scene without an event system counts as having no UI under the pointer.
bool IsPointerOverUI(Scene& scene) {
    auto* es = scene.FindSystem<UiEventSystem>();
    return es && es->IsPointerOverUI();
}

bool IsPointerOverUI(Scene& scene, int touchId) {
    auto* es = scene.FindSystem<UiEventSystem>();
    return es && es->IsPointerOverUI(touchId);
}

GameObject* ClickElement(GameObject& element, std::string* why) {
    return UiEventSystem::Of(element.scene()).ClickElement(element, why);
}

GameObject* DragElement(GameObject& element, Vec2 toScreen, int moves, std::string* why) {
    return UiEventSystem::Of(element.scene()).DragElement(element, toScreen, moves, why);
}

}  // namespace lb
