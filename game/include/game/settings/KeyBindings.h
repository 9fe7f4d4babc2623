#pragma once
// The keyboard's rebindable actions: which key each one has, refusing a key
// that another action or a fixed key (Escape pauses) already has.

#include <map>
#include <string>
#include <vector>

namespace lb::game {

class KeyBindings {
public:
    enum class Result {
        Bound,          ///< the action has the new key
        Unchanged,      ///< it had that key already
        Conflict,       ///< another action has it; nothing changed
        Reserved,       ///< a fixed key (Escape, the arrows, F11, F12 ...); nothing changed
        UnknownAction,  ///< no such action; nothing changed
        NoKey           ///< an empty key name; nothing changed
    };
    struct Outcome {
        Result result = Result::Bound;
        /// The action (or fixed use) that holds the key, for a conflict.
        std::string holder;
        /// One line for the player: "" when bound, else why not
        /// ("E is already used for Interact").
        std::string message;
    };

    /// Every action with its default key.
    KeyBindings();

    /// The actions in the settings window's order.
    static std::vector<std::string> Actions();
    static std::string DefaultKey(const std::string& action);

    /// The stored form read back: one "Action=Key" a line. An unknown action
    /// or an empty key on a line is skipped; a set in which two actions share
    /// a key or one takes a fixed key is refused whole (`ok` false) and the
    /// defaults are used, so the keyboard always works.
    static KeyBindings Parse(const std::string& stored, bool* ok = nullptr);
    /// The stored form: the actions that differ from their default, "" when none.
    std::string Serialize() const;

    /// The key of an action ("" for an unknown one).
    std::string KeyFor(const std::string& action) const;
    /// Action -> key for every action.
    const std::map<std::string, std::string>& all() const { return m_keys; }
    bool IsDefault() const;

    /// Gives `action` the key `key` unless something else has it.
    Outcome Bind(const std::string& action, const std::string& key);
    /// Every action back to its default key.
    void Reset();

private:
    std::map<std::string, std::string> m_keys;
};

}  // namespace lb::game
