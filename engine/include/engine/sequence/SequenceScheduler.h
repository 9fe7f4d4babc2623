#pragma once
#include "engine/sequence/Sequence.h"

#include <memory>
#include <vector>

namespace lb {

/// The state of one running sequence (shared by the sequences it awaits).
struct SequenceRecord {
    enum class Wait { None, Seconds, Frame, Until };
    class SequenceScheduler* scheduler = nullptr;
    const void* owner = nullptr;
    std::coroutine_handle<Sequence::promise_type> root;
    std::coroutine_handle<> leaf;
    Wait wait = Wait::None;
    double until = 0;          // game-time clock value to reach (Seconds)
    uint64_t sinceFrame = 0;   // frame in which the wait began
    std::function<bool()> condition;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

/// Runs the timed sequences of one scene. The owner is an opaque pointer (the
/// component); the scene stops a component's sequences when it goes away.
class SequenceScheduler {
public:
    SequenceScheduler() = default;
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    /// Sets the clock for this frame: game time in seconds and the frame number.
    void BeginFrame(double gameTime, uint64_t frame) {
        m_now = gameTime;
        m_frame = frame;
    }
    /// Starts `s` for `owner` and runs it up to its first wait.
    void Start(const void* owner, Sequence s);
    /// Resumes every sequence whose wait is over (called once a frame).
    void Tick();
    /// Ends every sequence of `owner` (a running one ends at its next wait).
    void StopAll(const void* owner);
    /// Ends every sequence.
    void StopEverything();
    /// Number of sequences still running.
    size_t Count() const;
    /// Number of running sequences of `owner`.
    size_t CountOf(const void* owner) const;

    double now() const { return m_now; }
    uint64_t frame() const { return m_frame; }

private:
    void Resume(SequenceRecord& r);
    void Finish(SequenceRecord& r);
    void Compact();

    std::vector<std::unique_ptr<SequenceRecord>> m_records;
    double m_now = 0;
    uint64_t m_frame = 0;
    int m_ticking = 0;
};

}  // namespace lb
