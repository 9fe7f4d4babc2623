#pragma once
#include "engine/scene/Scene.h"
#include "engine/ui/PointerEvents.h"

#include <map>
#include <string>
#include <vector>

namespace lb {

class Graphic;
class Input;

/// Turns the mouse (left button) and touches into pointer events, once a
/// frame in BeforeUpdate. Any Canvas creates it; reach it with
/// UiEventSystem::Of(scene).
///
/// Routing. A press goes to the top-most raycast target under the pointer
/// (see GraphicsInDrawOrder: later siblings and higher canvas sortingOrder
/// are on top; only active, enabled graphics with raycastTarget). The handlers
/// are the enabled PointerHandler components of the hit object or, when it
/// has none, of its nearest parent that has some. A target without handlers
/// still takes the press (nothing below gets it). Drags, the release and the
/// end of a drag go to the handlers that got the press, wherever the pointer
/// is, even if they were disabled since (so a held control always hears its
/// release); a destroyed handler hears nothing more. The click follows the
/// release only when the pointer is released over the same handler object.
///
/// A drag begins on the first move farther than dragThreshold pixels from the
/// press (0: any move). A pointer that vanishes (input reset, cancelled
/// touch) is released without a click.
///
/// Handlers may destroy objects (freed at the end of the frame) and ask for
/// a scene load (SceneManager::LoadScene, also at the end of the frame), but
/// must not replace the scene at once (LoadNow) from inside a pointer event.
class UiEventSystem : public SceneSystem {
public:
    explicit UiEventSystem(Scene& scene) : m_scene(scene) {}
    static UiEventSystem& Of(Scene& scene) { return scene.System<UiEventSystem>(); }

    /// Pixels a pressed pointer must move before a drag begins.
    float dragThreshold = 0;

    void BeforeUpdate() override;
    void LateFrame(float dt) override;
    void ObjectFreed(GameObject& object) override;

    /// Lays out every active RectTransform of the scene now.
    void RefreshLayout();

    /// Raycast targets under the point, top-most first.
    std::vector<Graphic*> RaycastAll(Vec2 screenPoint);
    /// The top-most raycast target under the point, nullptr when none.
    Graphic* Raycast(Vec2 screenPoint);
    /// The mouse pointer is over a raycast target.
    bool IsPointerOverUI();
    /// The touch with this finger id (in this frame's touches) is over a
    /// raycast target; false when there is no such touch.
    bool IsPointerOverUI(int fingerId);

    /// Object whose handlers got the press of this pointer, nullptr when the
    /// pointer is up or pressed nothing that handles it.
    GameObject* PressedObject(int pointerId, bool touch) const;
    /// The pointer is held down (as the event system saw it).
    bool IsPressed(int pointerId, bool touch) const;

    // --- console and test hooks: a simulated mouse through the same routing --
    // They run at once, between frames or inside one, and leave Input alone:
    // the pointer is the mouse's (kMousePointerId); a real mouse press still
    // tracked is released first, without a click.

    /// Press and release at the element's centre: what covers the element
    /// gets the click. Returns the object whose handlers got the press;
    /// nullptr (with the reason in `why`) when the element is not an active
    /// UI element or nothing there handles the pointer.
    GameObject* ClickElement(GameObject& element, std::string* why = nullptr);
    /// Press at the element's centre, move to `toScreen` (screen pixels) in
    /// `moves` equal steps (at least 1), release there. Returns as ClickElement.
    GameObject* DragElement(GameObject& element, Vec2 toScreen, int moves = 4,
                            std::string* why = nullptr);

private:
    struct Key {
        bool touch = false;
        int id = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Pointer {
        Vec2 position{0, 0};
        Vec2 pressPosition{0, 0};
        bool dragging = false;
        GameObject* target = nullptr;      // cleared when the object is freed
        std::vector<Component*> handlers;  // checked against the target before each use
    };
    enum class Hook { Down, Up, BeginDrag, Drag, EndDrag, Click };

    void ProcessMouse(Input& input);
    void ProcessTouches(Input& input);
    void Press(Key key, Vec2 pos);
    void Move(Key key, Vec2 pos);
    void Release(Key key, Vec2 pos, bool allowClick);
    bool ElementCentre(GameObject& element, Vec2& centre, std::string* why);
    /// The object that would handle a press on `hit`, and its handlers.
    GameObject* HandlerObject(Graphic* hit, std::vector<Component*>* handlers);
    void Send(Key key, Hook hook, Vec2 delta);
    static PointerEventData MakeEvent(Key key, const Pointer& p, Vec2 delta);

    Scene& m_scene;
    std::map<Key, Pointer> m_pointers;
};

/// The mouse pointer is over the UI of `scene` (false when it has no canvas).
bool IsPointerOverUI(Scene& scene);
/// The touch with this finger id is over the UI of `scene`.
bool IsPointerOverUI(Scene& scene, int touchId);
/// UiEventSystem::ClickElement in the element's own scene.
GameObject* ClickElement(GameObject& element, std::string* why = nullptr);
/// UiEventSystem::DragElement in the element's own scene.
GameObject* DragElement(GameObject& element, Vec2 toScreen, int moves = 4,
                        std::string* why = nullptr);

}  // namespace lb
