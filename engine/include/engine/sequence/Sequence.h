#pragma once
// Timed sequences: routines that run their steps across frames.
//
//   Sequence Door::CloseLater() {
//       co_await WaitSeconds(2.0f);   // game time; stops while the time scale is 0
//       Close();
//   }
//
// A sequence is started on a component (Component::StartSequence) and runs at
// once up to its first wait. It belongs to that component: stopping the
// component's sequences, or deactivating or destroying its object, ends it.
// A sequence may await another sequence; the inner one runs to its end first.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace lb {

struct SequenceRecord;

/// The coroutine type of a timed sequence.
class [[nodiscard]] Sequence {
public:
    struct promise_type {
        SequenceRecord* record = nullptr;
        std::coroutine_handle<> continuation;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    explicit Sequence(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    Sequence(Sequence&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return bool(m_handle); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    std::coroutine_handle<promise_type> Release() { return std::exchange(m_handle, {}); }

    // Awaiting a sequence runs it inside the awaiting one.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        m_handle.promise().record = parent.promise().record;
        m_handle.promise().continuation = parent;
        return m_handle;
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    std::coroutine_handle<promise_type> m_handle;
};

/// Waits `seconds` of game time: resumes on the first frame whose game time
/// since the wait began reaches `seconds`. A wait of 0 (or less) waits one frame.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Waits until `condition` is true, checked once a frame from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h);
    void await_resume() const noexcept {}
};

}  // namespace lb
