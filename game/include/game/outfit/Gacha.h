#pragma once
// The rewarded-video gacha: a video is asked for, and when it closes a result
// is drawn and its object shown for `waktu` seconds of game time.

#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/sequence/Sequence.h"

#include <memory>
#include <string>

namespace lb::game {

/// One row of a weighted table: draws lo..hi (inclusive) give `result`.
struct GachaRow {
    int lo;
    int hi;
    int result;
};

/// Seventeen results; stores nothing itself (the result objects carry their
/// own unlocks).
class Gacha : public Component {
public:
    Gacha();
    ~Gacha() override;

    int waktu = 2;
    GameObject* Exp = nullptr;
    GameObject* Dress = nullptr;
    GameObject* Swimsuit = nullptr;
    GameObject* Sport = nullptr;
    GameObject* Bikini = nullptr;
    GameObject* Maid = nullptr;
    GameObject* Casual = nullptr;
    GameObject* Tanktop = nullptr;
    GameObject* Towel = nullptr;
    GameObject* Sweater = nullptr;
    GameObject* Ninja = nullptr;
    GameObject* Underwear = nullptr;
    GameObject* Jacket = nullptr;
    GameObject* Glass = nullptr;
    GameObject* Stocking = nullptr;
    GameObject* Hair = nullptr;
    GameObject* Hair2 = nullptr;

    /// Asks for a rewarded video; CompleteMethod runs when it closes.
    void Reward();
    void CompleteMethod(bool completed);

    /// The result object of a draw `r` (0..99) from the watched or skipped table.
    GameObject* ResultFor(bool completed, int r);

    static void Reflect(Schema<Gacha>& s);

private:
    GameObject** ResultField(bool completed, int r);
    Sequence HideAfterWait(GameObject** result);
    // Lets a late ad callback find out that this component is gone.
    std::shared_ptr<bool> m_alive;
};

/// Five results, each with an unlock key it stores itself.
class Gachapon : public Component {
public:
    int waktu = 2;
    GameObject* Exp = nullptr;
    GameObject* Dress = nullptr;
    GameObject* Swimsuit = nullptr;
    GameObject* Bikini = nullptr;
    GameObject* Maid = nullptr;
    std::string wife1 = "Nika";
    std::string wife2 = "Sara";
    std::string wife3 = "Hinata";
    std::string wife4 = "Cassie";
    std::string wife5 = "Rin";
    int setTo = 1;

    /// Grants the experience result at once and asks for an interstitial.
    void Reward();
    void CompleteMethod(bool completed);

    static void Reflect(Schema<Gachapon>& s);

private:
    Sequence HideAfterWait(GameObject** result, bool interstitialFirst);
};

}  // namespace lb::game
