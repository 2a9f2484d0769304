#pragma once
// A button: a press on it (on its own graphics, or on a raycast graphic of an object
// below it in the tree with no nearer button) followed by a release on it clicks it;
// a press released elsewhere does not. A click is traced as {"event":"click",
// "object":NAME}, then runs the code listeners, then each action of onClick: the
// named operation of a component of the target object, through Component::CallOp,
// with the action's argument. The button's look follows its state
// (normal, pressed while held with the pointer over it, disabled while not
// interactable): a tint of its target graphic, or a swapped sprite of its image.
//
//   {"type": "Button", "onClick": {"target": {"ref": "Screens/Home"}, "component": "HomeScript",
//    "operation": "ChooseDifficulty", "argument": true}}
// onClick takes one action or an array of them; "target" left out (or null) is the
// button's own object, "argument" left out is null.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "platform/data/fields.h"
#include "platform/data/resources.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_named_enum.h"

namespace sf {

enum class ButtonTransition { None, Tint, SpriteSwap };

template <>
struct FieldTraits<ButtonTransition> : NamedEnumTraits<ButtonTransition> {
    static constexpr NamedValue<ButtonTransition> kNames[] = {
        {"none", ButtonTransition::None}, {"tint", ButtonTransition::Tint}, {"sprite", ButtonTransition::SpriteSwap}};
};

struct ClickAction {
    Handle<Object> target;  // empty: the button's own object
    const TypeInfo* component = nullptr;
    std::string operation;
    Json argument;  // null: none
};

// Reads one action or an array of them. The class must be registered, it must have
// the operation, and a target given by reference must carry the class.
template <>
struct FieldTraits<std::vector<ClickAction>> {
    static void Load(std::vector<ClickAction>& out, const Json& j, LoadContext& ctx, const std::string& place);
    static void Copy(std::vector<ClickAction>& dst, const std::vector<ClickAction>& src, CopyContext& ctx);
};

class Button : public Component {
    SF_COMPONENT(Button, Component)
public:
    // ---- data fields ----
    bool interactable = true;
    ButtonTransition transition = ButtonTransition::Tint;
    Handle<Graphic> targetGraphic;  // empty: the first graphic on this object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    const Sprite* pressedSprite = nullptr;   // sprite swap; null keeps the image's own
    const Sprite* disabledSprite = nullptr;
    std::vector<ClickAction> onClick;

    enum class State { Normal, Pressed, Disabled };
    State CurrentState() const;
    // Held down on this button, with the pointer over it now.
    bool IsPressed() const { return _held && _over; }

    // Runs the listeners and the actions, as a click does (whatever the state).
    void Click();
    int64_t ClickCount() const { return _clicks; }
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);

    Graphic* TargetGraphic() const;
    // Sets the target graphic's tint or sprite for the current state.
    void ApplyLook();
    // Whether an action calls `op` of `type` (or a class derived from it), with that
    // argument when one is given.
    bool Calls(const TypeInfo& type, const std::string& op, const Json* argument = nullptr) const;

    void OnDeactivate() override;

private:
    friend class UiSystem;
    void SetPointer(bool held, bool over) { _held = held, _over = over; }
    bool _held = false, _over = false;
    int64_t _clicks = 0;
    int _nextListener = 1;
    std::vector<std::pair<int, std::function<void()>>> _listeners;
};

}  // namespace sf
