/*
 * Turns a component's requests into calls on the current engine: enabling goes to its activation
 * code, delayed calls and sequences to its timers, with this component as the owner. Delays become
 * absolute game times here, so they stretch and pause with the game's time scale.
 */
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sf {

TypeInfo& Component::StaticType() {
    static TypeInfo info("Component", nullptr);
    return info;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Scene* s = _object ? _object->GetScene() : nullptr;
    // Outside a live, finished scene or under an inactive object only the flag changes and no hook
    // is called; activation reads the flag later.
    if (!s || !s->IsLive() || s->Building() || !_object->ActiveInHierarchy()) return;
    if (enabled) Engine::Current().ActivateComponent(this);
    else Engine::Current().DeactivateComponent(this, false);
}

void Component::Invoke(const std::string& op, double delay) {
    Engine& e = Engine::Current();
    e.Timers().Add(this, op, e.GameTime() + delay, 0);
}

void Component::InvokeRepeating(const std::string& op, double delay, double rate) {
    Engine& e = Engine::Current();
    e.Timers().Add(this, op, e.GameTime() + delay, rate);
}

void Component::CancelInvoke(const std::string& op) { Engine::Current().Timers().Cancel(this, op); }
void Component::CancelInvoke() { Engine::Current().Timers().CancelAll(this); }
bool Component::IsInvoking(const std::string& op) const { return Engine::Current().Timers().IsPending(this, op); }

bool Component::CallOp(const std::string& op, const Json& arg) {
    const OpFn* fn = Type().FindOp(op);
    if (!fn) return false;
    // True means the operation was found, even when it threw, as the guard ends only that call.
    Engine::Guard(this, op.c_str(), [&] { (*fn)(*this, arg); });
    return true;
}

void Component::StartSequence(Sequence seq) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("sequence not started: " + Type().Name() + " on '" + Name() + "' is inactive");
        return;
    }
    Engine::Current().Timers().StartSequence(this, std::move(seq));
}

void Component::StopAllSequences() { Engine::Current().Timers().StopSequences(this); }

}  // namespace sf
