/*
 * Registers the navigation agent component under the name "NavMeshAgent".
 */
#include "engine/nav/NavComponents.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Registry.h"

namespace lb {

void RegisterNavComponents() {
    Registry::Get().Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace lb
