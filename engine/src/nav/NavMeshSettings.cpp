/*
 * Reads navigation settings from JSON and checks them against one table of limits. Read applies
 * each acceptable value straight to the object, then runs Validate over the result, which mixes
 * new values with those the JSON left out. Messages are appended to the caller's list rather than
 * thrown.
 */
#include "engine/nav/NavMeshSettings.h"

#include "engine/core/Math.h"

#include <cmath>

namespace lb {
namespace {

struct Limit {
    const char* name;
    // A pointer to member lets Read write and Validate read the same field through one table row.
    float NavMeshSettings::*member;
    float min;
    float max;
    bool minExclusive;
};

const Limit kLimits[] = {
    {"agentRadius", &NavMeshSettings::agentRadius, 0.0f, 100.0f, false},
    {"agentHeight", &NavMeshSettings::agentHeight, 0.0f, 100.0f, true},
    {"agentMaxClimb", &NavMeshSettings::agentMaxClimb, 0.0f, 100.0f, false},
    // Recast needs a slope strictly below vertical.
    {"agentMaxSlope", &NavMeshSettings::agentMaxSlope, 0.0f, 89.0f, false},
    {"cellSize", &NavMeshSettings::cellSize, 0.01f, 2.0f, false},
    {"cellHeight", &NavMeshSettings::cellHeight, 0.01f, 2.0f, false},
};

std::string RangeText(const Limit& l) {
    return std::string(l.minExclusive ? "above " : "from ") + math::FormatFloat(l.min) + " to " +
           math::FormatFloat(l.max);
}

// Both ends count as inside unless minExclusive is set: a radius of 0 passes, a height of 0 does
// not.
bool InRange(const Limit& l, float v) {
    if (!std::isfinite(v)) return false;
    if (l.minExclusive ? v <= l.min : v < l.min) return false;
    return v <= l.max;
}

}  // namespace

bool NavMeshSettings::Read(const nlohmann::json& json, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    if (!json.is_object()) {
        errors.push_back("navigation settings: expected an object, got " +
                         std::string(json.type_name()));
        return false;
    }
    // Copied before the loop writes anything, since the rollback below needs the untouched values.
    const NavMeshSettings old = *this;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const Limit* limit = nullptr;
        for (const Limit& l : kLimits)
            if (it.key() == l.name) limit = &l;
        if (!limit) {
            errors.push_back("navigation settings: unknown key '" + it.key() + "'");
            // A bad entry is skipped and the rest still apply, so a false result can leave some
            // settings changed.
            continue;
        }
        if (!it->is_number()) {
            errors.push_back("navigation settings: " + it.key() + " must be a number, got " +
                             it->dump());
            continue;
        }
        // A double too large for a float turns into infinity here and is refused below.
        const float v = static_cast<float>(it->get<double>());
        if (!InRange(*limit, v)) {
            errors.push_back("navigation settings: " + it.key() + " must be " + RangeText(*limit) +
                             ", got " + it->dump());
            continue;
        }
        this->*(limit->member) = v;
    }
    // Values that are fine one by one may still not fit together; then keep all the old ones.
    std::vector<std::string> together = Validate();
    // With height 2, a JSON climb of 3 passes its own range but fails here, and a good cellSize
    // read alongside it is undone too.
    if (!together.empty()) {
        *this = old;
        for (auto& e : together) errors.push_back(e + " (kept the earlier settings)");
    }
    // The list may already hold messages on entry, so only growth counts as failure.
    return errors.size() == before;
}

std::vector<std::string> NavMeshSettings::Validate() const {
    std::vector<std::string> out;
    for (const Limit& l : kLimits) {
        const float v = this->*(l.member);
        if (!InRange(l, v))
            out.push_back("navigation settings: " + std::string(l.name) + " must be " +
                          RangeText(l) + ", got " + math::FormatFloat(v));
    }
    // Compared only once every single range holds; equal values are refused too.
    if (out.empty() && agentMaxClimb >= agentHeight)
        out.push_back("navigation settings: agentMaxClimb (" + math::FormatFloat(agentMaxClimb) +
                      ") must be below agentHeight (" + math::FormatFloat(agentHeight) + ")");
    return out;
}

}  // namespace lb
