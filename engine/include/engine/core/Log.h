#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lb {

/// The game's log: one plain line per message, no levels. Lines go to every
/// sink; stderr is the default sink. Tests capture lines with LogCapture.
class Log {
public:
    using Sink = std::function<void(const std::string&)>;

    /// Writes one line (a trailing newline is not needed).
    static void Write(const std::string& line);
    /// Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Turns the stderr sink on or off (the console prints lines itself).
    static void SetStderr(bool on);
};

/// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    /// Number of lines equal to `line`.
    size_t Count(const std::string& line) const;
    /// True when some line contains `part`.
    bool Contains(const std::string& part) const;
    void Clear() { m_lines.clear(); }

private:
    int m_id;
    std::vector<std::string> m_lines;
};

}  // namespace lb
