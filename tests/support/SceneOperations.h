#pragma once
// Pressing a scene's bound operations the way a control's event would.

#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>

namespace lb::test {

/// Calls `operation` (no argument) on the first component of `scene` that
/// has it; fails the test when none has it or the call is refused.
inline void CallFirstOperation(Scene& scene, const std::string& operation) {
    for (Component* c : scene.FindAll<Component>()) {
        const ClassInfo* info = c->classInfo();
        const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
        if (!op) continue;
        std::string error;
        EXPECT_TRUE(Registry::Call(*c, *op, {}, error)) << operation << ": " << error;
        return;
    }
    ADD_FAILURE() << "no component of the scene has the operation " << operation;
}

}  // namespace lb::test
