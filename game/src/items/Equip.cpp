#include "game/items/Equip.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace lb::game {

void Equip::Reflect(Schema<Equip>& s) {
    s.Field("pasang", &Equip::pasang);
    s.Field("lepas", &Equip::lepas);
}

void Equip::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // Once on, it stays on: leaving the volume changes nothing.
    if (pasang) pasang->SetActive(true);
    if (lepas) lepas->SetActive(false);
}

}  // namespace lb::game
