#pragma once
// Small components that show and hide scene objects: dialogs opened by the
// player walking into a zone, panels closing themselves, characters that
// appear or vanish. Trigger members react to colliders tagged "Player" only;
// command members offer operations bound to controls and events in the scene.

#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/sequence/Sequence.h"

#include <vector>

namespace lb::game {

/// True for the player's collider.
bool IsPlayer(const Collider& other);

/// Shows `Canvas` while the player is inside its trigger.
class Dialog : public Component {
public:
    GameObject* Canvas = nullptr;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    static void Reflect(Schema<Dialog>& s);
};

/// Opens `Canvas` and closes it 3 s after each opening.
class Dialogue : public Component {
public:
    GameObject* Canvas = nullptr;
    void OpenDialog();
    void CloseDialog();
    static void Reflect(Schema<Dialogue>& s);

private:
    Sequence nunggu();
};

/// Opens and closes `Canvas`, no timed close.
class Dialogues : public Component {
public:
    GameObject* Canvas = nullptr;
    void OpenDialog();
    void CloseDialog();
    static void Reflect(Schema<Dialogues>& s);
};

/// Hides the on-screen controls `kontol` while a dialog is open.
class Kontrol : public Component {
public:
    GameObject* kontol = nullptr;
    void OpenDialog();
    void CloseDialog();
    static void Reflect(Schema<Kontrol>& s);
};

/// Closes `Canvas` one second after CloseDialog.
class Lenyap : public Component {
public:
    GameObject* Canvas = nullptr;
    void CloseDialog();
    static void Reflect(Schema<Lenyap>& s);

private:
    Sequence nunggu();
};

/// A character's dialog: CloseDialog hides the character; the controls are
/// hidden from AwalDialog to SelesaiDialog.
class Ngilang : public Component {
public:
    GameObject* kontol = nullptr;
    GameObject* NPC = nullptr;
    void CloseDialog();
    void AwalDialog();
    void SelesaiDialog();
    static void Reflect(Schema<Ngilang>& s);
};

class Muncul : public Component {
public:
    GameObject* Event = nullptr;
    void EventStart();
    static void Reflect(Schema<Muncul>& s);
};

/// Shows `NPC` when the player enters; leaving changes nothing.
class Hilang : public Component {
public:
    GameObject* NPC = nullptr;
    void OnTriggerEnter(Collider& other) override;
    static void Reflect(Schema<Hilang>& s);
};

/// Hides `hilang` `tunggu` seconds after its first frame.
class HilangOtomatis : public Component {
public:
    GameObject* hilang = nullptr;
    int tunggu = 2;
    static void Reflect(Schema<HilangOtomatis>& s);

protected:
    void OnFirstFrame() override;

private:
    Sequence nunggu();
};

class SetActiveB : public Component {
public:
    GameObject* muncul = nullptr;
    void munculah();
    static void Reflect(Schema<SetActiveB>& s);
};

class SetNotActiveB : public Component {
public:
    GameObject* hilang = nullptr;
    void hilanglah();
    static void Reflect(Schema<SetNotActiveB>& s);
};

/// Sets a list of objects' active flag when the player enters, then
/// optionally removes itself `duration` seconds later.
class setActiveOnTriggerEnter : public Component {
public:
    std::vector<GameObject*> objectsToSet;
    bool active = true;
    bool selfDestroy = true;
    float duration = 1.5f;
    void OnTriggerEnter(Collider& other) override;
    static void Reflect(Schema<setActiveOnTriggerEnter>& s);
};

class SetActiveTrigger : public Component {
public:
    GameObject* muncul = nullptr;
    void OnTriggerEnter(Collider& other) override;
    static void Reflect(Schema<SetActiveTrigger>& s);
};

class SetGakActive : public Component {
public:
    GameObject* hilang = nullptr;
    void OnTriggerEnter(Collider& other) override;
    static void Reflect(Schema<SetGakActive>& s);
};

class SetNotActive : public Component {
public:
    GameObject* hilang = nullptr;
    void OnTriggerEnter(Collider& other) override;
    static void Reflect(Schema<SetNotActive>& s);
};

/// Destroys a list of objects, then optionally itself, when the player enters.
class destroyOnTriggerEnter : public Component {
public:
    std::vector<GameObject*> objectsToDelete;
    bool selfDestroy = true;
    void OnTriggerEnter(Collider& other) override;
    static void Reflect(Schema<destroyOnTriggerEnter>& s);
};

}  // namespace lb::game
