#pragma once
// The character is dressed by showing one outfit part and hiding the others;
// the worn outfit and hair style are integers in the preferences store.

#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

#include <array>
#include <string>

namespace lb::game {

/// Wears the stored outfit when created; one operation per outfit switches
/// to it and stores it.
class Costume : public Component {
public:
    GameObject* seragam = nullptr;
    GameObject* blazer = nullptr;
    GameObject* dress = nullptr;
    GameObject* casual = nullptr;
    GameObject* maid = nullptr;
    GameObject* sport = nullptr;
    GameObject* legacy = nullptr;
    GameObject* swimsuit = nullptr;
    GameObject* bikini = nullptr;
    GameObject* tanktop = nullptr;
    GameObject* towel = nullptr;
    GameObject* sweater = nullptr;
    GameObject* ninja = nullptr;
    GameObject* naked = nullptr;
    std::string prefs = "Outfit";

    void SetUniform() { Wear(0); }
    void SetBlazer() { Wear(1); }
    void SetDress() { Wear(2); }
    void SetCasual() { Wear(3); }
    void SetMaid() { Wear(4); }
    void SetSport() { Wear(5); }
    void SetLegacy() { Wear(6); }
    void SetSwimsuit() { Wear(7); }
    void SetTanktop() { Wear(8); }
    void SetBikini() { Wear(9); }
    void SetTowel() { Wear(10); }
    void SetSweater() { Wear(11); }
    void SetNinja() { Wear(12); }
    void SetNaked() { Wear(14); }

    /// Shows the part of `outfit` and hides the rest; false (nothing changed)
    /// for a value that names no outfit (13, negatives, above 14).
    bool Apply(int outfit);

    static void Reflect(Schema<Costume>& s);

protected:
    void OnFirstFrame() override;

private:
    void Wear(int outfit);
    /// The parts by outfit value; index 13 is no outfit.
    std::array<GameObject*, 15> Parts() const;
};

/// Five hair styles, 0 to 4, the same way.
class Hair : public Component {
public:
    GameObject* rambut = nullptr;
    GameObject* rambut1 = nullptr;
    GameObject* rambut2 = nullptr;
    GameObject* rambut3 = nullptr;
    GameObject* rambut4 = nullptr;
    std::string prefs = "Hair";

    void SetHair0() { Wear(0); }
    void SetHair1() { Wear(1); }
    void SetHair2() { Wear(2); }
    void SetHair3() { Wear(3); }
    void SetHair4() { Wear(4); }

    bool Apply(int style);
    static void Reflect(Schema<Hair>& s);

protected:
    void OnFirstFrame() override;

private:
    void Wear(int style);
};

/// Switches between three objects; nothing is stored.
class Costumes : public Component {
public:
    GameObject* outfitsatu = nullptr;
    GameObject* outfitdua = nullptr;
    GameObject* outfittiga = nullptr;

    void Gantisatu();
    void Gantidua();
    void Gantitiga();
    static void Reflect(Schema<Costumes>& s);
};

/// Shows and hides `object` if it is set; an unset reference is skipped.
void ShowIfSet(GameObject* object, bool shown);

}  // namespace lb::game
