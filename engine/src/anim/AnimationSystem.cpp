/*
 * Steps the registered animation steppers once per late frame, in the order they were added,
 * holding them as bare pointers that must be removed before they die.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

namespace lb {

void AnimationSystem::Add(AnimationStepper* s) {
    if (!s || Contains(s)) return;
    m_steppers.push_back(s);
}

void AnimationSystem::Remove(AnimationStepper* s) {
    auto it = std::find(m_steppers.begin(), m_steppers.end(), s);
    if (it == m_steppers.end()) return;
    if (m_stepping)
        *it = nullptr;  // compacted when the step ends
    else
        m_steppers.erase(it);
}

bool AnimationSystem::Contains(const AnimationStepper* s) const {
    return s && std::find(m_steppers.begin(), m_steppers.end(), s) != m_steppers.end();
}

void AnimationSystem::LateFrame(float dt) {
    m_stepping = true;
    // Ones enabled during the step wait for the next frame.
    const size_t n = m_steppers.size();
    // Indexes instead of iterators, because a stepper may call Add from its step and make the
    // vector reallocate.
    for (size_t i = 0; i < n; ++i)
        if (AnimationStepper* s = m_steppers[i]) s->AnimationStep(dt);
    m_stepping = false;
    std::erase(m_steppers, nullptr);
}

}  // namespace lb
