/*
 * Registers Videcam's two fields with the schema under their own member names.
 */
#include "game/level/Videcam.h"

#include "engine/scene/Registry.h"

namespace lb::game {

void Videcam::Reflect(Schema<Videcam>& s) {
    s.Field("m_camera", &Videcam::m_camera);
    s.Field("m_cameraRoonName", &Videcam::m_cameraRoonName);
}

}  // namespace lb::game
