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
    r->scheduler->WaitForTime(*r);
}

void NextFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    SequenceRecord* r = h.promise().record;
    r->leaf = h;
    r->wait = SequenceRecord::Wait::Frame;
    r->sinceFrame = r->scheduler->frame();
    r->scheduler->WaitPolled(*r);
}

void WaitUntil::await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
    SequenceRecord* r = h.promise().record;
    r->leaf = h;
    r->wait = SequenceRecord::Wait::Until;
    r->condition = std::move(condition);
    r->sinceFrame = r->scheduler->frame();
    r->scheduler->WaitPolled(*r);
}

SequenceScheduler::~SequenceScheduler() { StopEverything(); }

// --- the timer heap -------------------------------------------------------------

bool SequenceScheduler::Earlier(const SequenceRecord* a, const SequenceRecord* b) {
    return a->until < b->until || (a->until == b->until && a->serial < b->serial);
}

void SequenceScheduler::HeapUp(size_t i) {
    SequenceRecord* r = m_timers[i];
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!Earlier(r, m_timers[parent])) break;
        m_timers[i] = m_timers[parent];
        m_timers[i]->heapIndex = int(i);
        i = parent;
    }
    m_timers[i] = r;
    r->heapIndex = int(i);
}

void SequenceScheduler::HeapDown(size_t i) {
    SequenceRecord* r = m_timers[i];
    const size_t n = m_timers.size();
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= n) break;
        if (child + 1 < n && Earlier(m_timers[child + 1], m_timers[child])) ++child;
        if (!Earlier(m_timers[child], r)) break;
        m_timers[i] = m_timers[child];
        m_timers[i]->heapIndex = int(i);
        i = child;
    }
    m_timers[i] = r;
    r->heapIndex = int(i);
}

void SequenceScheduler::HeapRemove(SequenceRecord& r) {
    const size_t i = size_t(r.heapIndex);
    r.heapIndex = -1;
    SequenceRecord* last = m_timers.back();
    m_timers.pop_back();
    if (last == &r) return;
    m_timers[i] = last;
    last->heapIndex = int(i);
    HeapUp(i);
    HeapDown(size_t(last->heapIndex));
}

void SequenceScheduler::WaitForTime(SequenceRecord& r) {
    Unlist(r);
    m_timers.push_back(&r);
    HeapUp(m_timers.size() - 1);
}

void SequenceScheduler::WaitPolled(SequenceRecord& r) {
    Unlist(r);
    r.polledIndex = int(m_polled.size());
    m_polled.push_back(&r);
}

void SequenceScheduler::Unlist(SequenceRecord& r) {
    if (r.heapIndex >= 0) HeapRemove(r);
    if (r.polledIndex >= 0) {
        const size_t i = size_t(r.polledIndex);
        SequenceRecord* last = m_polled.back();
        m_polled[i] = last;
        last->polledIndex = int(i);
        m_polled.pop_back();
        r.polledIndex = -1;
    }
}

// --- running ----------------------------------------------------------------------

void SequenceScheduler::Start(const void* owner, Sequence s) {
    if (!s.Valid()) return;
    auto rec = std::make_unique<SequenceRecord>();
    rec->scheduler = this;
    rec->owner = owner;
    rec->root = s.Release();
    rec->root.promise().record = rec.get();
    rec->leaf = rec->root;
    rec->serial = m_nextSerial++;
    rec->slot = m_records.size();
    SequenceRecord& r = *rec;
    m_byOwner[owner].push_back(&r);
    m_records.push_back(std::move(rec));
    Resume(r);
    if (m_ticking == 0) Compact();
}

void SequenceScheduler::Resume(SequenceRecord& r) {
    Unlist(r);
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
    Unlist(r);
    r.condition = nullptr;
    // Destroying the root frame destroys the frames of the sequences it awaits.
    if (r.root) r.root.destroy();
    r.root = {};
    r.leaf = {};
    m_finished.push_back(&r);
}

void SequenceScheduler::Tick() {
    ++m_ticking;
    // The sequences that may be due: those whose time has come, and every
    // one waiting a frame or a condition. They are looked at in start order,
    // each when its turn comes (an earlier one may change what a later one
    // waits for); sequences started or re-waiting during this tick wait a
    // frame at least, so they are not among them.
    std::vector<SequenceRecord*> due(m_polled.begin(), m_polled.end());
    while (!m_timers.empty() && m_now + kWaitEpsilon >= m_timers.front()->until) {
        SequenceRecord* r = m_timers.front();
        HeapRemove(*r);
        due.push_back(r);
    }
    std::sort(due.begin(), due.end(),
              [](const SequenceRecord* a, const SequenceRecord* b) { return a->serial < b->serial; });
    for (SequenceRecord* rp : due) {
        SequenceRecord& r = *rp;
        if (r.finished || r.running) continue;
        if (r.cancelled) {
            Finish(r);
            continue;
        }
        bool ready = false;
        switch (r.wait) {
            case SequenceRecord::Wait::Seconds:
                ready = m_frame > r.sinceFrame && m_now + kWaitEpsilon >= r.until;
                break;
            case SequenceRecord::Wait::Frame: ready = m_frame > r.sinceFrame; break;
            case SequenceRecord::Wait::Until:
                ready = m_frame > r.sinceFrame && (!r.condition || r.condition());
                break;
            case SequenceRecord::Wait::None: break;
        }
        if (ready) {
            Resume(r);
        } else if (r.wait == SequenceRecord::Wait::Seconds && r.heapIndex < 0) {
            // Its time came in the frame it began waiting: next frame then.
            m_timers.push_back(&r);
            HeapUp(m_timers.size() - 1);
        }
    }
    --m_ticking;
    if (m_ticking == 0) Compact();
}

void SequenceScheduler::StopAll(const void* owner) {
    auto it = m_byOwner.find(owner);
    if (it == m_byOwner.end()) return;
    // A copy: ending a sequence may start or stop others.
    const std::vector<SequenceRecord*> mine = it->second;
    for (SequenceRecord* r : mine) {
        if (r->finished) continue;
        r->cancelled = true;
        if (!r->running) Finish(*r);
    }
    if (m_ticking == 0) Compact();
}

void SequenceScheduler::StopEverything() {
    // In start order, as they were kept before.
    std::vector<SequenceRecord*> all;
    all.reserve(m_records.size());
    for (auto& r : m_records) all.push_back(r.get());
    std::sort(all.begin(), all.end(),
              [](const SequenceRecord* a, const SequenceRecord* b) { return a->serial < b->serial; });
    for (SequenceRecord* r : all) {
        if (r->finished) continue;
        r->cancelled = true;
        if (!r->running) Finish(*r);
    }
    if (m_ticking == 0) Compact();
}

void SequenceScheduler::Compact() {
    // Frees the finished records (each in O(1): the last record takes its slot).
    std::vector<SequenceRecord*> keep;
    for (SequenceRecord* r : m_finished) {
        if (r->running) {
            keep.push_back(r);
            continue;
        }
        if (auto it = m_byOwner.find(r->owner); it != m_byOwner.end()) {
            std::erase(it->second, r);
            if (it->second.empty()) m_byOwner.erase(it);
        }
        const size_t slot = r->slot;
        std::unique_ptr<SequenceRecord>& last = m_records.back();
        if (last.get() != r) {
            last->slot = slot;
            std::swap(m_records[slot], last);
        }
        m_records.pop_back();
    }
    m_finished = std::move(keep);
}

size_t SequenceScheduler::Count() const {
    return size_t(std::count_if(m_records.begin(), m_records.end(),
                                [](auto& r) { return !r->finished && !r->cancelled; }));
}

size_t SequenceScheduler::CountOf(const void* owner) const {
    auto it = m_byOwner.find(owner);
    if (it == m_byOwner.end()) return 0;
    return size_t(std::count_if(it->second.begin(), it->second.end(),
                                [](const SequenceRecord* r) { return !r->finished && !r->cancelled; }));
}

}  // namespace lb
