/*
 * Exposes pointer events for binding in scenes, and invokes a scene event with a number supplied
 * at run time. InvokeWithValue resolves each binding by component and operation name at the time
 * of the call, and one that fails does not stop those after it.
 */
#include "engine/ui/PointerEvents.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace lb {

void PointerEvents::Reflect(Schema<PointerEvents>& s) {
    s.Field("onPointerDown", &PointerEvents::onPointerDown);
    s.Field("onPointerUp", &PointerEvents::onPointerUp);
    s.Field("onBeginDrag", &PointerEvents::onBeginDrag);
    s.Field("onDrag", &PointerEvents::onDrag);
    s.Field("onEndDrag", &PointerEvents::onEndDrag);
    s.Field("onPointerClick", &PointerEvents::onPointerClick);
}

void InvokeWithValue(const SceneEvent& event, float value) {
    // Copy: a bound operation may change this very event.
    const std::vector<SceneEvent::Binding> bindings = event.bindings();
    for (const SceneEvent::Binding& b : bindings) {
        if (!b.target) continue;  // the target was destroyed
        // This name stands for the object itself, not a component, so the binding goes through
        // SceneEvent's own Invoke and value is not passed on.
        if (b.component == "GameObject") {
            SceneEvent one;
            one.Add(b);
            one.Invoke();
            continue;
        }
        Component* c = b.target->GetComponentByClass(b.component);
        if (!c) {
            Log::Write("event: '" + b.target->Path() + "' has no " + b.component);
            continue;
        }
        const OperationInfo* op =
            c->classInfo() ? c->classInfo()->FindOperation(b.operation) : nullptr;
        if (!op) continue;
        // The run-time value replaces the stored argument only for operations that take a float;
        // others get the argument bound in the scene.
        const OperationArg arg = op->arg == ArgKind::Float ? OperationArg{value} : b.arg;
        std::string err;
        if (!Registry::Call(*c, *op, arg, err)) Log::Write("event: " + err);
    }
}

}  // namespace lb
