// pref, random, ads: the services a script sets up and reads back.
#include "app/Console.h"

#include "engine/runtime/Host.h"

namespace lb::app {

namespace {

// Tries int, then float; what remains must be a string. If Value gained another type, the last
// line would throw for it until a branch is added here.
std::string FormatPref(const PrefsStore::Value& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return math::FormatFloat(*f);
    return std::get<std::string>(v);
}

enum class PrefType { Int, Float, String };

// Shared by set and get so that both accept the same three words; others throw before the store is
// read or written.
PrefType ReadPrefType(const std::string& word) {
    if (word == "int") return PrefType::Int;
    if (word == "float") return PrefType::Float;
    if (word == "string") return PrefType::String;
    throw ConsoleError("pref: expected int, float or string, got '" + word + "'");
}

// The first word picks the action, and each action checks its own word count, since they range
// from one word for clear to four or more for set.
void Pref(Console& c, const CommandArgs& a) {
    const std::string& sub = a.Word(0, "set, get, has, clear or dump");
    PrefsStore& prefs = c.host().prefs();
    if (sub == "set") {
        // Only a short line is refused here, because the type is not known yet. A string may run
        // on past four words: "pref set string name Old Tom" stores "Old Tom".
        if (a.size() < 4) a.Expect(4, "pref set int|float|string KEY VALUE");
        const PrefType type = ReadPrefType(a.Word(1, "type"));
        const std::string& key = a.Word(2, "key");
        if (type == PrefType::String) {
            prefs.SetString(key, a.Rest(3, "value"));
            return;
        }
        // Numbers take exactly one word, so the count is checked again: "pref set int lives 3 4"
        // is an error and nothing is stored.
        a.Expect(4, "pref set int|float KEY VALUE");
        if (type == PrefType::Int)
            prefs.SetInt(key, Console::ParseInt(a.Word(3, "value"), "int value"));
        else
            prefs.SetFloat(key, Console::ParseFloat(a.Word(3, "value"), "float value"));
    } else if (sub == "get") {
        a.Expect(3, "pref get int|float|string KEY");
        const PrefType type = ReadPrefType(a.Word(1, "type"));
        const std::string& key = a.Word(2, "key");
        // Read as the game would: the reader's type decides, absent gives its default.
        const std::string value = type == PrefType::Int     ? std::to_string(prefs.GetInt(key))
                                  : type == PrefType::Float ? math::FormatFloat(prefs.GetFloat(key))
                                                            : prefs.GetString(key);
        c.Print("pref " + key + " = " + value);
    } else if (sub == "has") {
        a.Expect(2, "pref has KEY");
        const std::string& key = a.Word(1, "key");
        c.Print("pref " + key + " has = " + (prefs.HasKey(key) ? "true" : "false"));
    } else if (sub == "clear") {
        a.Expect(1, "pref clear");
        prefs.DeleteAll();
    } else if (sub == "dump") {
        a.Expect(1, "pref dump");
        // Each value is printed by the type it was stored with, unlike get, where the caller names
        // the type to read.
        for (auto& [key, value] : prefs.All()) c.Print("pref " + key + " = " + FormatPref(value));
    } else {
        throw ConsoleError("pref: expected set, get, has, clear or dump, got '" + sub + "'");
    }
}

// Takes one or more values. They are queued in the order typed, so "random next 3 5" queues 3 and
// then 5.
void RandomCommand(Console& c, const CommandArgs& a) {
    if (a.size() < 2) a.Expect(2, "random next N [N...]");
    if (a.Word(0, "next") != "next")
        throw ConsoleError("random: expected next, got '" + a.Word(0, "") + "'");
    // Read them all first: a bad one queues none.
    std::vector<int32_t> values;
    for (size_t i = 1; i < a.size(); ++i)
        values.push_back(Console::ParseInt(a.Word(i, "value"), "value"));
    // This second loop starts only when every word has parsed; joining it with the first would
    // leave the early values queued after an error.
    for (int32_t v : values) c.host().random().QueueNext(v);
}

// Either sets how rewarded ads turn out or prints the two counters. The policy words are matched
// exactly, and an unknown one throws with the old policy still in place.
void Ads(Console& c, const CommandArgs& a) {
    const std::string& sub = a.Word(0, "rewarded or count");
    LocalAdService& ads = c.host().ads();
    if (sub == "rewarded") {
        a.Expect(2, "ads rewarded watched|skipped|nofill");
        const std::string& p = a.Word(1, "policy");
        if (p == "watched")
            ads.SetRewardPolicy(RewardPolicy::Watched);
        else if (p == "skipped")
            ads.SetRewardPolicy(RewardPolicy::Skipped);
        else if (p == "nofill")
            ads.SetRewardPolicy(RewardPolicy::NoFill);
        else
            throw ConsoleError("ads rewarded: expected watched, skipped or nofill, got '" + p +
                               "'");
    } else if (sub == "count") {
        a.Expect(1, "ads count");
        // Both counters go on one line, interstitial first, so a script that compares output
        // depends on this exact wording and order.
        c.Print("ads interstitial = " + std::to_string(ads.InterstitialCount()) +
                " rewarded = " + std::to_string(ads.RewardedCount()));
    } else {
        throw ConsoleError("ads: expected rewarded or count, got '" + sub + "'");
    }
}

}  // namespace

// Each service has one command with its actions as sub-words. A new action needs a branch in the
// handler, its word in the handler's error text and its form in the usage here.
void AddServiceCommands(Console& console) {
    console.AddCommand(
        "pref",
        "set int|float|string KEY VALUE | get int|float|string KEY | has KEY | clear | dump", Pref);
    console.AddCommand("random", "next N [N...]", RandomCommand);
    console.AddCommand("ads", "rewarded watched|skipped|nofill | count", Ads);
}

}  // namespace lb::app
