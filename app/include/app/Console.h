#pragma once
// The headless console: runs a script of commands, one a line, against a
// host's runner and prints what the commands ask for.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lb {
class Host;
class GameObject;
class Component;
class Scene;
}  // namespace lb

namespace lb::app {

/// A command's complaint; the console prints it as "error: line N: WHAT".
class ConsoleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The words of one command line after the command's name. Words are split
/// at spaces; a word in double quotes may hold spaces ("Main Camera").
class CommandArgs {
public:
    /// Splits `text` (the line without its command word and comment).
    explicit CommandArgs(std::string_view text);

    size_t size() const { return m_words.size(); }
    bool empty() const { return m_words.empty(); }
    /// Word `i`; throws "missing WHAT" when there are fewer words.
    const std::string& Word(size_t i, const char* what) const;
    /// The raw text from word `i` to the end of the line, as written (a
    /// vector "1 2 3", a sentence); throws "missing WHAT" when there is none.
    std::string Rest(size_t i, const char* what) const;
    /// Throws unless there are exactly `n` words; `usage` goes into the message.
    void Expect(size_t n, const char* usage) const;
    /// Throws unless there are between `lo` and `hi` words.
    void Expect(size_t lo, size_t hi, const char* usage) const;

private:
    struct WordAt {
        std::string text;
        size_t start;  // offset of the word in the line
    };
    std::string m_text;
    std::vector<WordAt> m_words;
};

/// Runs console scripts. Commands live in a table: the built-in ones are
/// added by the constructor, modules add theirs with AddCommand. A handler
/// reads its words, drives the host, prints with Print and reports a bad
/// line by throwing ConsoleError. While the console lives, log lines are
/// printed to its output as "log: LINE" instead of going to stderr.
class Console {
public:
    using Handler = std::function<void(Console&, const CommandArgs&)>;

    /// `out` gets printed lines and log lines, `err` the error line.
    Console(Host& host, std::ostream& out, std::ostream& err);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    /// Adds (or replaces) the command `name`; `usage` is its one-line help.
    void AddCommand(const std::string& name, const std::string& usage, Handler handler);
    bool HasCommand(const std::string& name) const { return m_commands.count(name) > 0; }
    /// "name usage" of every command, sorted by name.
    std::vector<std::string> Usage() const;

    /// Runs every line of `script`: 0 when it ends, 2 after the first error
    /// (printed to `err` as "error: line N: WHAT"; the rest is not run).
    int Run(std::istream& script);
    /// Runs one line (comments and blank lines do nothing). Throws ConsoleError.
    void RunLine(const std::string& line);

    // --- for command handlers ----------------------------------------------
    Host& host() { return m_host; }
    /// Prints one line to the output.
    void Print(const std::string& line);
    /// The active scene; throws when none is loaded.
    Scene& ActiveScene();
    /// The object at `path` (names joined by '/' from a root of the active
    /// scene, the first match in scene order); throws when there is none.
    GameObject& FindObject(const std::string& path);
    /// The component of registered class `className` on `object`; throws when absent.
    Component& FindComponent(GameObject& object, const std::string& path,
                             const std::string& className);

    /// Frame time used by frames and wait, in seconds (default 1/60).
    float frameTime() const { return m_frameTime; }
    void SetFrameTime(float seconds) { m_frameTime = seconds; }
    /// Runs `n` frames of frameTime() on the host's runner.
    void RunFrames(int64_t n);

    /// Whole-word number parsers; throw "bad WHAT: 'TEXT'" on anything else.
    static int32_t ParseInt(const std::string& text, const char* what);
    static float ParseFloat(const std::string& text, const char* what);
    static bool ParseBool(const std::string& text, const char* what);

private:
    struct Command {
        std::string usage;
        Handler handler;
    };
    Host& m_host;
    std::ostream& m_out;
    std::ostream& m_err;
    std::map<std::string, Command> m_commands;
    float m_frameTime = 1.0f / 60.0f;
    int m_logSink = 0;
};

/// The built-in commands, by group (the constructor adds them all).
void AddFrameCommands(Console& console);    // scene, scene?, frames, dt, wait, timescale
void AddObjectCommands(Console& console);   // get, set, call, active, show, hide, pos, move, turn
void AddInputCommands(Console& console);    // button, axis, touch, mouse
void AddServiceCommands(Console& console);  // pref, random, ads
void AddModuleCommands(Console& console);   // raycast, path, sounds, click, drag

}  // namespace lb::app
