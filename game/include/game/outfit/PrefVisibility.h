#pragma once
// Components that show or hide objects by a stored integer and follow it
// every frame, so an unlock elsewhere shows on the next frame.

#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

#include <string>

namespace lb::game {

/// Base: applies its rule before the first frame and again every frame.
class PrefFollower : public Component {
protected:
    void OnFirstFrame() override { ApplyRule(); }
    void OnUpdate() override { ApplyRule(); }
    virtual void ApplyRule() = 0;
    int StoredValue(const std::string& key) const;
};

/// `muncul` is shown exactly while the value equals `cinta`.
class SetActivePref : public PrefFollower {
public:
    GameObject* muncul = nullptr;
    std::string prefs = "Bikini";
    int cinta = 1;
    static void Reflect(Schema<SetActivePref>& s);

protected:
    void ApplyRule() override;
};

/// `hilang` is shown exactly while the value differs from `cinta`.
class SetNotActivePref : public PrefFollower {
public:
    GameObject* hilang = nullptr;
    std::string prefs = "Bikini";
    int cinta = 1;
    static void Reflect(Schema<SetNotActivePref>& s);

protected:
    void ApplyRule() override;
};

/// 0: `outfitsatu`; 1 or more: `outfitdua`; negative: both as they are.
class GetCostume : public PrefFollower {
public:
    GameObject* outfitsatu = nullptr;
    GameObject* outfitdua = nullptr;
    std::string prefs = "Outfit2";
    static void Reflect(Schema<GetCostume>& s);

protected:
    void ApplyRule() override;
};

/// 0: `level0`; 1: `level1`; anything else: both as they are.
class SetCostume : public PrefFollower {
public:
    GameObject* level0 = nullptr;
    GameObject* level1 = nullptr;
    std::string prefs = "Level";
    static void Reflect(Schema<SetCostume>& s);

protected:
    void ApplyRule() override;
};

}  // namespace lb::game
