/*
 * Keeps the current scene's name in the preferences, under the key that LoadGame reads back. It is
 * written on the first frame and again on Save, which also shows an ad.
 */
#include "game/scenes/SaveGame.h"

#include "game/PrefKeys.h"

#include "engine/ads/AdService.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace lb::game {

namespace {
void LogSaved() {
    Log::Write("Game saved!");
    Log::Write("Game normally saved ");
}
}  // namespace

void SaveGame::Reflect(Schema<SaveGame>& s) {
    s.Operation("Save", &SaveGame::Save);
}

void SaveGame::StoreSceneName() {
    PrefsStore& store = prefs();
    store.SetString(keys::SavedSceneName, scene().name());
    store.Save();
}

void SaveGame::OnFirstFrame() {
    StoreSceneName();
    LogSaved();
}

void SaveGame::Save() {
    StoreSceneName();
    ads().ShowInterstitial();
    LogSaved();
}

}  // namespace lb::game
