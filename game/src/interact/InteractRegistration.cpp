/*
 * Enters the interaction, item and door components in the shared Registry, each type under its own
 * text name. The name is a separate string, so renaming a class does not change it.
 */
#include "game/interact/InteractRegistration.h"

#include "game/doors/AutomaticDoor.h"
#include "game/doors/Door.h"
#include "game/doors/DoorTrigger.h"
#include "game/interact/Interact.h"
#include "game/interact/InteractCallEvent.h"
#include "game/interact/InteractObject.h"
#include "game/interact/SetActive.h"
#include "game/interact/TriggerEvents.h"
#include "game/items/Equip.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/ItemDrag.h"
#include "game/items/PicturePaper.h"

#include "engine/scene/Registry.h"

namespace lb::game {

void RegisterInteractComponents() {
    // A component added to these folders needs its own line here to be entered. Slot counts too:
    // Inventory::NewSlot looks for one on each copy of the slot template.
    Registry& r = Registry::Get();
    r.Register<Interact>("Interact");
    r.Register<InteractObject>("InteractObject");
    r.Register<InteractCallEvent>("InteractCallEvent");
    r.Register<SetActive>("SetActive");
    r.Register<TriggerEvents>("TriggerEvents");
    r.Register<Inventory>("Inventory");
    r.Register<ItemsDatabase>("ItemsDatabase");
    r.Register<Slot>("Slot");
    r.Register<Item>("Item");
    r.Register<Equip>("Equip");
    r.Register<PicturePaper>("PicturePaper");
    r.Register<ItemDrag>("ItemDrag");
    r.Register<Door>("Door");
    r.Register<DoorTrigger>("DoorTrigger");
    r.Register<AutomaticDoor>("AutomaticDoor");
}

}  // namespace lb::game
