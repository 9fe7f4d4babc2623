#pragma once
#include "engine/sequence/Sequence.h"

#include <memory>
#include <unordered_map>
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
    // Bookkeeping of the scheduler.
    uint64_t serial = 0;    // start order: sequences due together resume in it
    int heapIndex = -1;     // place in the timer heap while waiting on time
    int polledIndex = -1;   // place in the polled list while waiting a frame or a condition
    size_t slot = 0;        // place in the record list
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

    // Called by the awaitables when a sequence starts to wait.
    void WaitForTime(SequenceRecord& r);
    void WaitPolled(SequenceRecord& r);

private:
    void Resume(SequenceRecord& r);
    void Finish(SequenceRecord& r);
    void Compact();
    /// Takes the record out of the timer heap and the polled list.
    void Unlist(SequenceRecord& r);
    // The timer heap: earliest `until` first, start order among equals.
    static bool Earlier(const SequenceRecord* a, const SequenceRecord* b);
    void HeapUp(size_t i);
    void HeapDown(size_t i);
    void HeapRemove(SequenceRecord& r);

    // Every record, in no particular order (each knows its slot).
    std::vector<std::unique_ptr<SequenceRecord>> m_records;
    // Sequences waiting on game time, as a binary heap: a frame looks only at
    // those that fall due instead of walking every waiting sequence.
    std::vector<SequenceRecord*> m_timers;
    // Sequences waiting a frame or a condition: looked at every frame.
    std::vector<SequenceRecord*> m_polled;
    // Finished records not yet freed (freed outside a tick).
    std::vector<SequenceRecord*> m_finished;
    // Each owner's records in start order (stopping an owner's sequences
    // then costs what it has, not what the scene has).
    std::unordered_map<const void*, std::vector<SequenceRecord*>> m_byOwner;
    uint64_t m_nextSerial = 0;
    double m_now = 0;
    uint64_t m_frame = 0;
    int m_ticking = 0;
};

}  // namespace lb
