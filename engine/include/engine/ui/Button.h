#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/PointerEvents.h"

#include <vector>

namespace lb {

/// A clickable element. A click is a press and a release on the button
/// while it is interactable (at the press and at the release); it fires
/// onClick, then the C++ listeners, once. It needs a raycast target on its
/// object or below (its Image) to be hit.
///
/// The target graphic (its own object's Graphic when none is set) is tinted
/// with CurrentColor(): normal, pressed or disabled.
class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    SceneEvent onClick;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Graphic* targetGraphic = nullptr;

    static void Reflect(Schema<Button>& s);

    /// C++ listeners of a click (called after the content's bindings).
    ListenerList<>& clickListeners() { return m_listeners; }

    /// Held down by some pointer that pressed it while interactable.
    bool pressed() const { return !m_held.empty(); }
    /// The tint for the current look: disabled, pressed or normal.
    Color CurrentColor() const;
    /// Fires the click as a click would (nothing when not interactable).
    void Click();
    /// Turning it off forgets the presses in progress, so they give no click.
    void SetInteractable(bool on);

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnEnable() override { ApplyTint(); }
    /// Code may write `interactable` directly; the tint follows once a frame.
    void OnLateUpdate() override { ApplyTint(); }
    void OnDisable() override;

private:
    struct PointerKey {
        int id;
        bool touch;
        bool operator==(const PointerKey&) const = default;
    };
    void ApplyTint();
    static void Drop(std::vector<PointerKey>& list, PointerKey key);

    ListenerList<> m_listeners;
    std::vector<PointerKey> m_held;   // pointers holding it down
    std::vector<PointerKey> m_armed;  // pointers whose press may still become a click
};

}  // namespace lb
