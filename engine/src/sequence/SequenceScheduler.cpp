#include "engine/sequence/SequenceScheduler.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace lb {
namespace {
// Float frame times do not add up to round figures (fifty steps of 0.02f
// fall just short of 1 s), so a wait is over within this margin.
constexpr double kWaitEpsilon = 1e-5;
}  // namespace

void Sequence::promise_type::unhandled_exception() {
    // The game raises nothing; an exception escaping a sequence is a bug.
    std::fputs("lastbell: an exception escaped a timed sequence\n", stderr);
    std::terminate();
}

void WaitSeconds::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    SequenceRecord* r = h.promise().record;
    r->leaf = h;
    r->wait = SequenceRecord::Wait::Seconds;
    r->until = r->scheduler->now() + (seconds > 0 ? double(seconds) : 0.0);
    r->sinceFrame = r->scheduler->frame();
}

void NextFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    SequenceRecord* r = h.promise().record;
    r->leaf = h;
    r->wait = SequenceRecord::Wait::Frame;
    r->sinceFrame = r->scheduler->frame();
}

void WaitUntil::await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
    SequenceRecord* r = h.promise().record;
    r->leaf = h;
    r->wait = SequenceRecord::Wait::Until;
    r->condition = std::move(condition);
    r->sinceFrame = r->scheduler->frame();
}

SequenceScheduler::~SequenceScheduler() { StopEverything(); }

void SequenceScheduler::Start(const void* owner, Sequence s) {
    if (!s.Valid()) return;
    auto rec = std::make_unique<SequenceRecord>();
    rec->scheduler = this;
    rec->owner = owner;
    rec->root = s.Release();
    rec->root.promise().record = rec.get();
    rec->leaf = rec->root;
    SequenceRecord& r = *rec;
    m_records.push_back(std::move(rec));
    Resume(r);
    if (m_ticking == 0) Compact();
}

void SequenceScheduler::Resume(SequenceRecord& r) {
    r.wait = SequenceRecord::Wait::None;
    r.condition = nullptr;
    r.running = true;
    r.leaf.resume();
    r.running = false;
    if (r.root.done() || r.cancelled) Finish(r);
}

void SequenceScheduler::Finish(SequenceRecord& r) {
    if (r.finished) return;
    r.finished = true;
    r.condition = nullptr;
    // Destroying the root frame destroys the frames of the sequences it awaits.
    if (r.root) r.root.destroy();
    r.root = {};
    r.leaf = {};
}

void SequenceScheduler::Tick() {
    ++m_ticking;
    // Sequences started during this tick are appended and waited for one
    // frame at least, so looping by index up to the growing size is safe.
    for (size_t i = 0; i < m_records.size(); ++i) {
        SequenceRecord& r = *m_records[i];
        if (r.finished || r.running) continue;
        if (r.cancelled) {
            Finish(r);
            continue;
        }
        bool due = false;
        switch (r.wait) {
            case SequenceRecord::Wait::Seconds:
                due = m_frame > r.sinceFrame && m_now + kWaitEpsilon >= r.until;
                break;
            case SequenceRecord::Wait::Frame: due = m_frame > r.sinceFrame; break;
            case SequenceRecord::Wait::Until:
                due = m_frame > r.sinceFrame && (!r.condition || r.condition());
                break;
            case SequenceRecord::Wait::None: break;
        }
        if (due) Resume(r);
    }
    --m_ticking;
    if (m_ticking == 0) Compact();
}

void SequenceScheduler::StopAll(const void* owner) {
    for (auto& r : m_records) {
        if (r->owner != owner || r->finished) continue;
        r->cancelled = true;
        if (!r->running) Finish(*r);
    }
    if (m_ticking == 0) Compact();
}

void SequenceScheduler::StopEverything() {
    for (auto& r : m_records) {
        r->cancelled = true;
        if (!r->running) Finish(*r);
    }
    if (m_ticking == 0) Compact();
}

void SequenceScheduler::Compact() {
    std::erase_if(m_records, [](const std::unique_ptr<SequenceRecord>& r) {
        return r->finished && !r->running;
    });
}

size_t SequenceScheduler::Count() const {
    return size_t(std::count_if(m_records.begin(), m_records.end(),
                                [](auto& r) { return !r->finished && !r->cancelled; }));
}

size_t SequenceScheduler::CountOf(const void* owner) const {
    return size_t(std::count_if(m_records.begin(), m_records.end(), [&](auto& r) {
        return r->owner == owner && !r->finished && !r->cancelled;
    }));
}

}  // namespace lb
