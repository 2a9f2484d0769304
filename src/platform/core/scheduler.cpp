/*
 * Runs two kinds of timed work for components: delayed calls to named operations and coroutine
 * sequences. Both may be changed by the very code they run, so cancelled calls are marked and
 * stopped sequences leave empty slots, which are swept once the running pass ends. Step drives a
 * sequence from one wait to the next and tells its caller when the coroutine must be destroyed.
 */
#include "platform/core/scheduler.h"
#include <algorithm>
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sf {

namespace {
constexpr double kTimeEpsilon = 1e-7;  // frame times summed in double drift by far less
}

void Scheduler::Add(Component* owner, const std::string& op, double due, double repeat) {
    // The running number breaks ties between equal due times and tells RunDue which calls were
    // added after it began.
    _calls.push_back({owner, op, due, repeat, _order++});
}

void Scheduler::Cancel(Component* owner, const std::string& op) {
    for (auto& c : _calls)
        if (c.owner == owner && c.op == op) c.cancelled = true;
    // During RunDue entries are only marked; its outermost call erases them.
    if (!_running) std::erase_if(_calls, [](const Call& c) { return c.cancelled; });
}

void Scheduler::CancelAll(Component* owner) {
    for (auto& c : _calls)
        if (c.owner == owner) c.cancelled = true;
    if (!_running) std::erase_if(_calls, [](const Call& c) { return c.cancelled; });
}

bool Scheduler::IsPending(const Component* owner, const std::string& op) const {
    return std::any_of(_calls.begin(), _calls.end(),
                       [&](const Call& c) { return !c.cancelled && c.owner == owner && c.op == op; });
}

size_t Scheduler::PendingCount() const {
    return static_cast<size_t>(std::count_if(_calls.begin(), _calls.end(), [](const Call& c) { return !c.cancelled; }));
}

// Picks the earliest due call, runs it and scans again from the start, since the call may have
// added or cancelled others. A repeating call catches up within one tick: due 1.0, repeat 0.5 and
// now 2.1 fire it for 1.0, 1.5 and 2.0, leaving 2.5.
void Scheduler::RunDue(double now) {
    bool outer = !_running;
    _running = true;
    // Calls added while running wait for the next tick, so a call that re-adds itself
    // with no delay cannot spin.
    const uint64_t limit = _order;
    for (;;) {
        Call* next = nullptr;
        for (auto& c : _calls) {
            if (c.cancelled || c.order >= limit || c.due > now + kTimeEpsilon) continue;
            if (!next || c.due < next->due || (c.due == next->due && c.order < next->order)) next = &c;
        }
        if (!next) break;
        Component* owner = next->owner;
        // Copied because the operation may add calls, which can reallocate _calls and leave `next`
        // dangling.
        std::string op = next->op;
        // Updated before the operation runs, so it can cancel its own repeat, and a one-time call
        // no longer counts as pending while it executes.
        if (next->repeat > 0) next->due += next->repeat;
        else next->cancelled = true;
        if (!owner->IsAlive()) continue;
        const OpFn* fn = owner->Type().FindOp(op);
        if (!fn) {
            Log::Warning("delayed call '" + op + "': " + owner->Type().Name() + " has no such operation");
            continue;
        }
        Engine::Guard(owner, op.c_str(), [&] { (*fn)(*owner, nullptr); });
    }
    if (outer) {
        _running = false;
        std::erase_if(_calls, [](const Call& c) { return c.cancelled; });
    }
}

// Takes over the coroutine and runs it up to its first wait before returning. An empty sequence is
// ignored.
void Scheduler::StartSequence(Component* owner, Sequence seq) {
    Sequence::Handle h = seq.Release();
    if (!h) return;
    auto r = std::make_unique<Running>();
    r->owner = owner;
    r->top = h;
    // Stays valid if the first step starts more sequences, since growing _seqs moves the owning
    // pointers and not the Running objects.
    Running* raw = r.get();
    _seqs.push_back(std::move(r));
    Engine& e = Engine::Current();
    if (!Step(*raw, e.GameTime(), e.RealTime(), e.FrameCount())) {
        raw->top.destroy();
        raw->top = {};
        raw->owner = nullptr;
    }
}

void Scheduler::StopSequences(Component* owner) {
    for (auto& r : _seqs) {
        if (!r || r->owner != owner || !r->top) continue;
        // A coroutine cannot be destroyed while it is executing, so one that stops itself is
        // flagged, and Step returns false once it suspends.
        if (r->busy) {
            r->stopped = true;
        } else {
            r->top.destroy();
            r->top = {};
            r->owner = nullptr;
        }
    }
}

// Turns a relative wait into an absolute one, once per wait: one frame awaited at frame 10 is due
// at 11.
void Scheduler::ArmWait(Sequence::Handle h, double gameNow, double realNow, int64_t frame) {
    auto& p = h.promise();
    if (p.armed) return;
    p.armed = true;
    switch (p.wait) {
        case Sequence::WaitKind::GameSeconds: p.due = gameNow + p.amount; break;
        case Sequence::WaitKind::RealSeconds: p.due = realNow + p.amount; break;
        case Sequence::WaitKind::Frames: p.due = static_cast<double>(frame) + p.amount; break;
        default: break;
    }
}

// Returns true while the sequence still waits and false when it has finished, failed or been
// stopped; the caller then destroys the top coroutine.
bool Scheduler::Step(Running& r, double gameNow, double realNow, int64_t frame) {
    for (;;) {
        Sequence::Handle h = r.top;
        // Goes down to the innermost unfinished sequence, the one whose wait decides whether
        // anything can run.
        while (h.promise().wait == Sequence::WaitKind::Nested && h.promise().nested && !h.promise().nested.done())
            h = h.promise().nested;
        auto& p = h.promise();
        bool ready = true;
        switch (p.wait) {
            case Sequence::WaitKind::GameSeconds: ready = gameNow + kTimeEpsilon >= p.due; break;
            case Sequence::WaitKind::RealSeconds: ready = realNow + kTimeEpsilon >= p.due; break;
            case Sequence::WaitKind::Frames: ready = static_cast<double>(frame) >= p.due; break;
            default: break;
        }
        if (!ready) return true;
        // Cleared before resuming, because the coroutine records its next wait during resume.
        p.wait = Sequence::WaitKind::None;
        p.nested = {};
        r.busy = true;
        h.resume();
        r.busy = false;
        if (r.stopped) return false;
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& ex) {
                Log::Error(std::string("exception in a sequence of ") + (r.owner ? r.owner->Type().Name() : "?") + ": " + ex.what());
            } catch (...) {
                Log::Error("exception in a sequence");
            }
            // An exception in a nested step ends the whole sequence; it is not passed to the
            // waiting one.
            return false;
        }
        if (h.done()) {
            if (h == r.top) return false;
            Sequence::Handle parent = p.parent;
            parent.promise().wait = Sequence::WaitKind::None;  // resume the waiter now
            continue;
        }
        if (p.wait == Sequence::WaitKind::Nested) continue;  // start the nested one at once
        ArmWait(h, gameNow, realNow, frame);
        return true;
    }
}

void Scheduler::RunSequences(double gameNow, double realNow, int64_t frame) {
    // Sequences started during this pass have already run their first step, so they are left for
    // the next pass.
    const size_t n = _seqs.size();
    for (size_t i = 0; i < n; ++i) {
        Running* r = _seqs[i].get();
        if (!r || !r->top) continue;
        if (!Step(*r, gameNow, realNow, frame)) {
            if (r->top) r->top.destroy();
            r->top = {};
            r->owner = nullptr;
        }
    }
    std::erase_if(_seqs, [](const std::unique_ptr<Running>& r) { return !r || !r->top; });
}

size_t Scheduler::SequenceCount() const {
    return static_cast<size_t>(std::count_if(_seqs.begin(), _seqs.end(), [](const auto& r) { return r && r->top; }));
}

void Scheduler::Clear() {
    _calls.clear();
    for (auto& r : _seqs)
        if (r && r->top) r->top.destroy();
    _seqs.clear();
}

}  // namespace sf
