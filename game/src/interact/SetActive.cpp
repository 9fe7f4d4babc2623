/*
 * Swaps two objects while the player is inside a trigger: muncul on, hilang off, and back on
 * leaving. Either may be unset.
 */
#include "game/interact/SetActive.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace lb::game {

void SetActive::Reflect(Schema<SetActive>& s) {
    s.Field("muncul", &SetActive::muncul);
    s.Field("hilang", &SetActive::hilang);
}

void SetActive::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (hilang) hilang->SetActive(false);
    // Runs last, so an object set in both fields ends up shown.
    if (muncul) muncul->SetActive(true);
}

void SetActive::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (hilang) hilang->SetActive(true);
    if (muncul) muncul->SetActive(false);
}

}  // namespace lb::game
