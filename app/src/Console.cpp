/*
 * Runs a text script against the game host, one command a line. Run reads and counts the lines,
 * and RunLine strips comments, finds the handler by the first word and passes it the rest as
 * CommandArgs. The lookup and parse helpers report bad input by throwing ConsoleError, which Run
 * turns into a message with the line number and exit status 2. While a Console lives, log lines go
 * to its output stream.
 */
#include "app/Console.h"

#include "engine/core/Log.h"
#include "engine/runtime/Host.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Registry.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

namespace lb::app {

namespace {

// Counting '\r' as a space lets scripts with Windows line ends run, since getline leaves it on the
// line.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A '#' that starts a word starts a comment; one inside a word ("A#1") does not.
std::string_view StripComment(std::string_view line) {
    // Flips at each quote mark, so a '#' between quotes is kept: in 'x "a # b" # note' only "#
    // note" goes. After an unclosed quote no comment is recognised.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (!quoted && line[i] == '#' && (i == 0 || IsSpace(line[i - 1])))
            return line.substr(0, i);
    }
    return line;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// --- CommandArgs ------------------------------------------------------------

CommandArgs::CommandArgs(std::string_view text) : m_text(Trim(text)) {
    size_t i = 0;
    while (i < m_text.size()) {
        while (i < m_text.size() && IsSpace(m_text[i])) ++i;
        if (i >= m_text.size()) break;
        // For a quoted word this is the place of the opening quote, so Rest() returns the quotes
        // too. In '"A B" 5' the words are 'A B' at 0 and '5' at 6.
        const size_t start = i;
        // Quotes group a word only when they stand around it; in a JSON value
        // (["A", "B"]) they are ordinary characters, and Rest() keeps them.
        if (m_text[i] == '"') {
            const size_t close = m_text.find('"', i + 1);
            // The closing quote must end the word. '"a"b' or an unclosed quote falls through to
            // the plain scan below, which keeps the marks; '""' gives an empty word.
            if (close != std::string::npos &&
                (close + 1 == m_text.size() || IsSpace(m_text[close + 1]))) {
                m_words.push_back({m_text.substr(i + 1, close - i - 1), start});
                i = close + 1;
                continue;
            }
        }
        while (i < m_text.size() && !IsSpace(m_text[i])) ++i;
        m_words.push_back({m_text.substr(start, i - start), start});
    }
}

// The reference points into this object and lasts no longer than it does.
const std::string& CommandArgs::Word(size_t i, const char* what) const {
    if (i >= m_words.size()) throw ConsoleError(std::string("missing ") + what);
    return m_words[i].text;
}

// Cuts from the trimmed text instead of joining words, so inner spacing and quotes survive.
std::string CommandArgs::Rest(size_t i, const char* what) const {
    if (i >= m_words.size()) throw ConsoleError(std::string("missing ") + what);
    return m_text.substr(m_words[i].start);
}

void CommandArgs::Expect(size_t n, const char* usage) const {
    Expect(n, n, usage);
}

// Both bounds are inclusive.
void CommandArgs::Expect(size_t lo, size_t hi, const char* usage) const {
    if (m_words.size() < lo || m_words.size() > hi)
        throw ConsoleError(std::string(m_words.size() < lo ? "too few" : "too many") +
                           " words; usage: " + usage);
}

// --- Console ----------------------------------------------------------------

Console::Console(Host& host, std::ostream& out, std::ostream& err)
    : m_host(host), m_out(out), m_err(err) {
    // Commands are stored by name, so if two groups add the same name, the later one wins.
    AddFrameCommands(*this);
    AddObjectCommands(*this);
    AddModuleCommands(*this);
    AddInputCommands(*this);
    AddServiceCommands(*this);
    // Log lines join the printed lines in the order they happen.
    m_logSink = Log::AddSink([this](const std::string& line) { m_out << "log: " << line << '\n'; });
    Log::SetStderr(false);
}

Console::~Console() {
    // The sink holds this and writes to m_out, so it must go before the object does.
    Log::RemoveSink(m_logSink);
    Log::SetStderr(true);
}

void Console::AddCommand(const std::string& name, const std::string& usage, Handler handler) {
    m_commands[name] = Command{usage, std::move(handler)};
}

std::vector<std::string> Console::Usage() const {
    std::vector<std::string> out;
    for (auto& [name, c] : m_commands) out.push_back(c.usage.empty() ? name : name + " " + c.usage);
    return out;
}

// Stops at the first failing line; what earlier lines did stays done.
int Console::Run(std::istream& script) {
    std::string line;
    int64_t number = 0;
    while (std::getline(script, line)) {
        // Blank and comment lines count too, so the number matches the one in a text editor.
        ++number;
        try {
            RunLine(line);
        } catch (const ConsoleError& e) {
            // Printed lines are flushed first so that they come before the error when both streams
            // share a terminal.
            m_out.flush();
            m_err << "error: line " << number << ": " << e.what() << std::endl;
            return 2;
        } catch (const std::exception& e) {
            // Whatever threw inside a frame or a handler still names its line.
            m_out.flush();
            m_err << "error: line " << number << ": stopped by an unexpected failure: " << e.what()
                  << std::endl;
            return 2;
        }
    }
    m_out.flush();
    return 0;
}

void Console::RunLine(const std::string& line) {
    // The comment goes first, then the spaces left before it: "scene Yard # start" becomes "scene
    // Yard", with the name "scene" and one argument word, "Yard".
    const std::string_view text = Trim(StripComment(line));
    if (text.empty()) return;
    size_t end = 0;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    const std::string name(text.substr(0, end));
    auto it = m_commands.find(name);
    if (it == m_commands.end()) throw ConsoleError("unknown command '" + name + "'");
    const CommandArgs args(text.substr(end));
    it->second.handler(*this, args);
}

void Console::Print(const std::string& line) {
    m_out << line << '\n';
}

// Asks the host at each call, so a scene change between commands is picked up.
Scene& Console::ActiveScene() {
    Scene* s = m_host.scenes().active();
    if (!s) throw ConsoleError("no scene is loaded (load one with: scene NAME)");
    return *s;
}

GameObject& Console::FindObject(const std::string& path) {
    Scene& s = ActiveScene();
    // An empty path counts as not found without asking the scene.
    GameObject* o = path.empty() ? nullptr : s.FindObject(path);
    if (!o) throw ConsoleError("no object '" + path + "' in scene '" + s.name() + "'");
    return *o;
}

Component& Console::FindComponent(GameObject& object, const std::string& path,
                                  const std::string& className) {
    if (Component* c = object.GetComponentByClass(className)) return *c;
    // Looked up only after the search has failed, to tell a misspelt class from a component the
    // object lacks.
    if (!Registry::Get().Find(className))
        throw ConsoleError("unknown component class '" + className + "'");
    throw ConsoleError("object '" + path + "' has no " + className);
}

void Console::RunFrames(int64_t n) {
    // Uses m_frameTime as the step rather than measured time. Zero or a negative n runs nothing.
    for (int64_t i = 0; i < n; ++i) m_host.RunFrame(m_frameTime);
}

int32_t Console::ParseInt(const std::string& text, const char* what) {
    int32_t v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars refuses a leading '+', so "+5" needs this skip; a lone "+" then has no digits and
    // fails.
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    // "12x" fails because p stops before e, while "2147483648" is out of range and gets the "of 32
    // bits" wording.
    if (text.empty() || ec != std::errc() || p != e)
        throw ConsoleError(std::string("bad ") + what + ": '" + text + "' (expected an integer" +
                           (ec == std::errc::result_out_of_range ? " of 32 bits)" : ")"));
    return v;
}

float Console::ParseFloat(const std::string& text, const char* what) {
    double d = 0;
    // The bound is tested as a double because 1e39 fits a double but not a float, and the cast
    // below needs a value in range.
    if (!codec::ParseNumberText(text, d) || std::abs(d) > double(std::numeric_limits<float>::max()))
        throw ConsoleError(std::string("bad ") + what + ": '" + text + "' (expected a number)");
    return float(d);
}

// Only these four exact spellings pass; "True" or "yes" is an error.
bool Console::ParseBool(const std::string& text, const char* what) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    throw ConsoleError(std::string("bad ") + what + ": '" + text + "' (expected true or false)");
}

}  // namespace lb::app
