/*
 * Loads, runs and shows buttons. Loading checks each action against the type registry, so a wrong
 * class, operation or argument fails there with its place in the data. Click then runs the code
 * listeners and the onClick actions, finding each action's component afresh by type. Separately,
 * the held and over flags set by UiSystem, together with interactable, give the state that
 * ApplyLook turns into a tint or sprite.
 */
#include "platform/ui/ui_button.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/ui/ui_image.h"

namespace sf {

// Relies on LoadContext::Fail not returning: the lines after each check use the value just
// checked, such as the component pointer.
void FieldTraits<std::vector<ClickAction>>::Load(std::vector<ClickAction>& out, const Json& j, LoadContext& ctx,
                                                 const std::string& place) {
    if (!j.is_object() && !j.is_array())
        ctx.Fail(place, "expected an action {\"component\": .., \"operation\": ..} or an array of them, found " +
                            detail::JsonTypeName(j));
    // A lone object is treated as a list of one, but its errors keep the plain place; the third
    // entry of an array is reported at place + "/2".
    const bool one = j.is_object();
    const size_t n = one ? 1 : j.size();
    out.clear();
    // Sized once: the reference fixups keep pointers into it.
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Json& a = one ? j : j[i];
        const std::string at = one ? place : place + "/" + std::to_string(i);
        if (!a.is_object()) ctx.Fail(at, "expected an action object, found " + detail::JsonTypeName(a));
        ClickAction& action = out[i];
        // Refuses unknown keys, so a misspelt optional field such as "argment" is reported and not
        // silently dropped.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "argument")
                ctx.Fail(at + "/" + it.key(), "unknown field '" + it.key() + "'");
        if (!a.contains("component") || !a["component"].is_string())
            ctx.Fail(at + "/component", "expected the name of a component class");
        const std::string cls = a["component"].get<std::string>();
        action.component = TypeRegistry::Find(cls);
        if (!action.component) ctx.Fail(at + "/component", "no component class '" + cls + "'");
        if (!a.contains("operation") || !a["operation"].is_string())
            ctx.Fail(at + "/operation", "expected the name of an operation");
        action.operation = a["operation"].get<std::string>();
        if (!action.component->FindOp(action.operation))
            ctx.Fail(at + "/operation", cls + " has no operation '" + action.operation + "'");
        // A missing argument becomes null before the check, so leaving it out and writing null are
        // judged alike.
        action.argument = a.contains("argument") ? a["argument"] : Json(nullptr);
        if (const std::string bad = action.component->CheckOpArgument(action.operation, action.argument); !bad.empty())
            ctx.Fail(at + "/argument", cls + "." + action.operation + ": " + bad);
        // Without a target the handle stays empty and Click uses the button's own object. That
        // object's components are not checked here; Click warns if the class is absent.
        if (a.contains("target") && !a["target"].is_null()) {
            FieldTraits<Handle<Object>>::Load(action.target, a["target"], ctx, at + "/target");
            const LoadContext* c = &ctx;
            ClickAction* act = &action;
            // Whether the target carries the class is checked in a fixup, since the reference may
            // not be resolved yet. The lambda holds pointers to the action and the context, so
            // both must stay in place until the fixups have run; the place string is copied.
            ctx.fixups.push_back([c, act, at] {
                Object* o = act->target.Get();
                if (o && !o->GetComponent(*act->component))
                    c->Fail(at + "/target", "object '" + o->Name() + "' has no " + act->component->Name());
            });
        }
    }
}

void FieldTraits<std::vector<ClickAction>>::Copy(std::vector<ClickAction>& dst, const std::vector<ClickAction>& src,
                                                 CopyContext& ctx) {
    // Clears the destination first, so dst and src must be different vectors.
    dst.clear();
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        // The target goes through the handle's own Copy with the context; the other fields are
        // plain assignments, and the copy shares the TypeInfo pointer.
        FieldTraits<Handle<Object>>::Copy(dst[i].target, src[i].target, ctx);
        dst[i].component = src[i].component;
        dst[i].operation = src[i].operation;
        dst[i].argument = src[i].argument;
    }
}

SF_DEFINE_COMPONENT(Button) {
    type.Field("interactable", &Button::interactable);
    type.Field("transition", &Button::transition);
    type.Field("targetGraphic", &Button::targetGraphic);
    type.Field("normalColor", &Button::normalColor);
    type.Field("pressedColor", &Button::pressedColor);
    type.Field("disabledColor", &Button::disabledColor);
    type.Field("pressedSprite", &Button::pressedSprite);
    type.Field("disabledSprite", &Button::disabledSprite);
    type.Field("onClick", &Button::onClick);
    // Registered as an operation, so one button's onClick can click another button.
    type.Op("Click", &Button::Click);
}

// Disabled wins over a press in progress; held with the pointer moved off counts as Normal.
Button::State Button::CurrentState() const {
    if (!interactable) return State::Disabled;
    return IsPressed() ? State::Pressed : State::Normal;
}

void Button::Click() {
    // Counted before anything runs, so listeners and actions already see this click in ClickCount.
    ++_clicks;
    Trace::Emit("click", {{"object", Name()}});
    // With the copy, a listener removed during this click still runs, and one added waits for the
    // next click.
    const auto listeners = _listeners;  // a listener may add or remove listeners
    for (auto& [id, fn] : listeners) Engine::Guard(this, "click listener", fn);
    // Copied after the listeners have run, so a change they make to onClick applies to this same
    // click.
    const std::vector<ClickAction> actions = onClick;  // an operation may rebind the button
    for (const ClickAction& a : actions) {
        if (!a.component) continue;
        // Raw tells a target that was never set from one that is gone. The first means the
        // button's own object; the second must not fall back to it, or the operation could run on
        // the wrong object, so it is warned about and skipped.
        Object* target = a.target.Raw() ? a.target.Get() : &GetObject();
        if (!target) {
            Log::Warning("button '" + Name() + "': the target of " + a.component->Name() + "." + a.operation +
                         " is gone");
            continue;
        }
        Component* c = target->GetComponent(*a.component);
        if (!c) {
            Log::Warning("button '" + Name() + "': '" + target->Name() + "' has no " + a.component->Name());
            continue;
        }
        if (!c->CallOp(a.operation, a.argument))
            Log::Warning("button '" + Name() + "': " + c->Type().Name() + " has no operation '" + a.operation + "'");
    }
}

// Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
// listener.
int Button::AddListener(std::function<void()> listener) {
    const int id = _nextListener++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

// An id that is not in the list removes nothing.
void Button::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
}

// Falls back to this object's own graphic when the handle is unset or its graphic is gone; null if
// there is none, in which case ApplyLook does nothing.
Graphic* Button::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::ApplyLook() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    const State state = CurrentState();
    switch (transition) {
        case ButtonTransition::None:
            break;
        case ButtonTransition::Tint:
            g->tint = state == State::Disabled ? disabledColor : state == State::Pressed ? pressedColor : normalColor;
            break;
        case ButtonTransition::SpriteSwap:
            // Clears any tint left from another transition, so the swapped sprite shows its own
            // colours. A graphic that is not an Image gets no more than this.
            g->tint = Color::White();
            if (auto* image = dynamic_cast<Image*>(g))
                image->overrideSprite = state == State::Disabled  ? disabledSprite
                                        : state == State::Pressed ? pressedSprite
                                                                  : nullptr;
            break;
    }
}

// A null `argument` matches whatever the action passes; a pointer to a JSON null matches just the
// actions that pass none.
bool Button::Calls(const TypeInfo& type, const std::string& op, const Json* argument) const {
    for (const ClickAction& a : onClick)
        if (a.component && a.component->IsA(type) && a.operation == op && (!argument || a.argument == *argument))
            return true;
    return false;
}

// Drops the press, so a button deactivated while held does not come back looking pressed.
void Button::OnDeactivate() { _held = _over = false; }

}  // namespace sf
