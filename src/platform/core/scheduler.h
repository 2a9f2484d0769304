#pragma once
// Delayed calls keyed by (component, operation name), and the sequence runner.
// A call cancelled during a tick never fires in that tick; an owner's calls end with it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "platform/core/sequence.h"

namespace sf {

class Component;

class Scheduler {
public:
    void Add(Component* owner, const std::string& op, double due, double repeat);
    void Cancel(Component* owner, const std::string& op);
    void CancelAll(Component* owner);
    bool IsPending(const Component* owner, const std::string& op) const;
    // Runs every call due at or before `now` (game time), earliest first.
    void RunDue(double now);
    size_t PendingCount() const;

    void StartSequence(Component* owner, Sequence seq);
    void StopSequences(Component* owner);
    // Resumes every sequence whose wait is over.
    void RunSequences(double gameNow, double realNow, int64_t frame);
    size_t SequenceCount() const;
    void Clear();

private:
    struct Call {
        Component* owner;
        std::string op;
        double due;
        double repeat;  // <= 0: once
        uint64_t order;
        bool cancelled = false;
    };
    struct Running {
        Component* owner;
        Sequence::Handle top;
        bool stopped = false;
        bool busy = false;
    };
    bool Step(Running& r, double gameNow, double realNow, int64_t frame);
    void ArmWait(Sequence::Handle h, double gameNow, double realNow, int64_t frame);
    std::vector<Call> _calls;
    std::vector<std::unique_ptr<Running>> _seqs;
    uint64_t _order = 0;
    bool _running = false;
};

}  // namespace sf
