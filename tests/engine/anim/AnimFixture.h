#pragma once
// A world with the animation module registered, a probe component that
// records what clips do to it, and helpers to load fixture clips.

#include "support/TestWorld.h"

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb::test {

/// Records animated values and bound calls.
class AnimProbe : public Component {
public:
    float color[4] = {-1, -1, -1, -1};
    float fillAmount = -1;
    int count = 0;
    std::vector<std::string> notes;
    // (note, game time) pairs, to check when an event fired.
    std::vector<double> noteTimes;

    static void Reflect(Schema<AnimProbe>& s) {
        s.Operation("Count", &AnimProbe::Count);
        s.Operation("Note", &AnimProbe::Note);
    }
    void Count() { ++count; }
    void Note(const std::string& n) {
        notes.push_back(n);
        noteTimes.push_back(time().time());
    }
    bool SetAnimatedValue(const std::string& property, const float* v, int n) override {
        if (property == "color" && n == 4) {
            std::copy(v, v + 4, color);
            return true;
        }
        if (property == "fillAmount" && n == 1) {
            fillAmount = v[0];
            return true;
        }
        return false;
    }
};

class AnimTest : public ::testing::Test {
protected:
    AnimTest() {
        RegisterAnimComponents();
        Registry::Get().Register<AnimProbe>("AnimProbe");
        RegisterAnimAssets(world.assets);
    }

    const AnimationClip* Clip(const std::string& name) {
        std::string err;
        const AnimationClip* c = world.assets.Get<AnimationClip>("clip", name, err);
        EXPECT_NE(c, nullptr) << err;
        return c;
    }
    const AnimatorController* Controller(const std::string& name) {
        std::string err;
        const AnimatorController* c = world.assets.Get<AnimatorController>("animator", name, err);
        EXPECT_NE(c, nullptr) << err;
        return c;
    }

    /// An object with an AnimProbe and an Animation holding `clipNames` (not played yet).
    Animation* MakeAnimated(const std::string& objectName,
                            const std::vector<std::string>& clipNames, GameObject** out = nullptr) {
        GameObject* o = world.scene().CreateObject(objectName);
        o->AddComponent<AnimProbe>();
        auto* a = o->AddComponent<Animation>();
        a->playAutomatically = false;
        for (const auto& n : clipNames) a->AddClip(Clip(n));
        if (out) *out = o;
        return a;
    }

    TestWorld world;
};

}  // namespace lb::test
