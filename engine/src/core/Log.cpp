/*
 * Sends each log line to stderr, if switched on, and then to the registered sinks in the order
 * they were added. One mutex guards the shared sink list, id counter and stderr switch. LogCapture
 * is such a sink, storing lines for as long as it lives.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace lb {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool toStderr = true;
};
LogState& State() {
    // Built on first use, so logging works even while other files' statics are being set up.
    static LogState s;
    return s;
}
}  // namespace

void Log::Write(const std::string& line) {
    // Copy the sinks so a sink may add or remove sinks without deadlock.
    std::vector<Sink> sinks;
    bool echo = false;
    {
        std::lock_guard lock(State().mutex);
        for (auto& entry : State().sinks) sinks.push_back(entry.second);
        echo = State().toStderr;
    }
    if (echo) std::fprintf(stderr, "%s\n", line.c_str());
    // A sink added or removed by another sink during this loop counts from the next line.
    for (auto& s : sinks) s(line);
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    const int id = State().nextId++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    auto& v = State().sinks;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.first == id; }), v.end());
}

void Log::SetStderr(bool on) {
    std::lock_guard lock(State().mutex);
    State().toStderr = on;
}

LogCapture::LogCapture() {
    m_id = Log::AddSink([this](const std::string& l) { m_lines.push_back(l); });
}
// The sink holds this object's address, so it must go when the object does.
LogCapture::~LogCapture() { Log::RemoveSink(m_id); }

size_t LogCapture::Count(const std::string& line) const {
    return size_t(std::count(m_lines.begin(), m_lines.end(), line));
}
bool LogCapture::Contains(const std::string& part) const {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace lb
