/*
 * Keeps one key for each action and lets the player change it. Bind checks a single change against
 * the current map, while Parse applies all the stored changes first and then checks the finished
 * map. Only differences from the default table are stored, so an empty text stands for the
 * defaults.
 */
#include "game/settings/KeyBindings.h"

#include "engine/runtime/ComfortHooks.h"

#include <sstream>

namespace lb::game {

namespace {

// What the player reads for a fixed key's use.
std::string FixedUse(const std::string& use) {
    if (use == "Pause") return "pausing";
    if (use == "Fullscreen") return "fullscreen";
    if (use == "Screenshot") return "screenshots";
    return use;
}

const char* FixedHolder(const std::string& key) {
    for (const KeyAction& f : kFixedKeys)
        if (key == f.defaultKey) return f.action;
    return nullptr;
}

}  // namespace

KeyBindings::KeyBindings() { Reset(); }

std::vector<std::string> KeyBindings::Actions() {
    std::vector<std::string> out;
    for (const KeyAction& a : kKeyActions) out.push_back(a.action);
    return out;
}

std::string KeyBindings::DefaultKey(const std::string& action) {
    for (const KeyAction& a : kKeyActions)
        if (action == a.action) return a.defaultKey;
    // Parse takes the empty result as a sign of an unknown action and skips that line.
    return "";
}

void KeyBindings::Reset() {
    m_keys.clear();
    for (const KeyAction& a : kKeyActions) m_keys[a.action] = a.defaultKey;
}

bool KeyBindings::IsDefault() const { return Serialize().empty(); }

std::string KeyBindings::KeyFor(const std::string& action) const {
    auto it = m_keys.find(action);
    return it == m_keys.end() ? "" : it->second;
}

KeyBindings::Outcome KeyBindings::Bind(const std::string& action, const std::string& key) {
    Outcome o;
    auto it = m_keys.find(action);
    if (it == m_keys.end()) {
        o.result = Result::UnknownAction;
        o.message = "There is no action called " + action;
        return o;
    }
    if (key.empty()) {
        o.result = Result::NoKey;
        o.message = "That key has no name and cannot be used";
        return o;
    }
    // Tested before the fixed keys and the conflicts, so choosing the key already held is no
    // error.
    if (it->second == key) {
        o.result = Result::Unchanged;
        return o;
    }
    if (const char* fixed = FixedHolder(key)) {
        o.result = Result::Reserved;
        o.holder = fixed;
        o.message = key == "Escape" ? "Escape stays the pause key" : key + " is kept for " + FixedUse(fixed);
        return o;
    }
    for (const auto& [other, otherKey] : m_keys) {
        if (other != action && otherKey == key) {
            o.result = Result::Conflict;
            o.holder = other;
            o.message = key + " is already used for " + other;
            return o;
        }
    }
    it->second = key;
    return o;
}

std::string KeyBindings::Serialize() const {
    std::string out;
    for (const KeyAction& a : kKeyActions) {
        // Reset has entered each action of the table, and at would throw for one that was absent.
        const std::string& k = m_keys.at(a.action);
        if (k != a.defaultKey) out += std::string(a.action) + "=" + k + "\n";
    }
    return out;
}

KeyBindings KeyBindings::Parse(const std::string& stored, bool* ok) {
    std::map<std::string, std::string> wanted;
    std::istringstream in(stored);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first '=', so a binding to the '=' key itself survives: "X==" gives action
        // X and key "=".
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string action = line.substr(0, eq), key = line.substr(eq + 1);
        if (DefaultKey(action).empty() || key.empty()) continue;
        wanted[action] = key;
    }
    // Starting from the defaults leaves an action that the text does not name on its default key.
    KeyBindings b;
    for (auto& [action, key] : wanted) b.m_keys[action] = key;
    // Checked as a whole: a swap of two keys is fine, a key used twice is not.
    std::map<std::string, int> uses;
    bool good = true;
    for (const auto& [action, key] : b.m_keys) {
        // One clash spoils the whole map: moving one action onto another's default key, with that
        // other left in place, counts the key twice and brings all the defaults back.
        if (++uses[key] > 1 || FixedHolder(key)) good = false;
    }
    if (ok) *ok = good;
    if (!good) b.Reset();
    return b;
}

}  // namespace lb::game
