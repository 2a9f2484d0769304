// Buttons driven by real pointer events through the input system: clicks, presses
// that leave, the top-most rule, the look, and the game still seeing every press.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/data/fields.h"
#include "platform/services/input.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

using namespace sf;

namespace {

// Records each call as text in order, so a test compares one list to learn which operations ran,
// how often and with what argument.
class ClickProbe : public Component {
    SF_COMPONENT(ClickProbe, Component)
public:
    std::vector<std::string> calls;
    void Hit() { calls.push_back("hit"); }
    void Take(std::string s) { calls.push_back("take " + s); }
};
// The names given here are the strings that ClickAction::operation holds; MakeButton's "Hit" and
// "Take" must match them.
SF_DEFINE_COMPONENT(ClickProbe) {
    type.Op("Hit", &ClickProbe::Hit);
    type.Op("Take", &ClickProbe::Take);
}

// Counts the presses the game's own input code sees.
class PressReader : public Component {
    SF_COMPONENT(PressReader, Component)
public:
    int downs = 0, ups = 0;
    void OnFrame() override {
        // Adds 1 for a frame in which the button went down or up. Press and Release each run a
        // frame of their own, so neither is missed or merged with the other.
        downs += Input::ButtonDown(0);
        ups += Input::ButtonUp(0);
    }
};
SF_DEFINE_COMPONENT(PressReader) {}

// Window() flips y with the same 720, so a change of height here has to be made there too.
InputConfig ScreenConfig() {
    InputConfig c;
    c.screenWidth = 1280;
    c.screenHeight = 720;
    return c;
}

class Buttons : public ::testing::Test {
public:
    // The probe is created before the buttons because MakeButton points each action at it. The
    // positions below are lower-left corners in screen units, and the tests' coordinates are
    // chosen from them.
    Buttons() : input(ScreenConfig()) {
        engine.AddSubsystem(&input);
        engine.AddSubsystem(&ui);
        Scene& s = engine.ActiveScene();
        Object& probeObject = s.CreateObject("Probe");
        probe = &probeObject.AddComponent<ClickProbe>();
        reader = &probeObject.AddComponent<PressReader>();

        Object& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<CanvasScaler>();  // 1280 x 720 on a 1280 x 720 screen: screen units
        // A spans x 100 to 300 and y 100 to 200. The cover starts at x 250, so (150, 150) reaches
        // A and (275, 150) reaches the cover.
        a = &MakeButton(canvas, "A", {100, 100}, {200, 100}, "Hit", nullptr);
        // A later sibling over the right quarter of A.
        Box(canvas, "Cover", {250, 100}, {150, 100}).AddComponent<Image>();
        b = &MakeButton(canvas, "B", {500, 100}, {100, 100}, "Take", "b");
        // The icon sits at x 520 to 580 and y 120 to 180 on the screen. A press at (550, 150)
        // therefore lands on the child, while (510, 110) lands on B's own image.
        Object& icon = Box(b->GetObject(), "Icon", {20, 20}, {60, 60});
        icon.AddComponent<Image>();
        off = &MakeButton(canvas, "Off", {700, 100}, {100, 100}, "Take", "off");
        off->interactable = false;

        // A canvas made earlier in the list but drawn later: it covers B's right edge.
        Object& top = s.CreateObject("TopCanvas");
        top.AddComponent<Canvas>().sortingOrder = 1;
        // The shield starts at x 590 and B ends at 600, so (595, 150) is inside both and the
        // canvas order decides.
        Box(top, "Shield", {590, 100}, {100, 100}).AddComponent<Image>();
        engine.Frame(kFrame);
    }

    // With both anchors and the pivot at the lower left, the position is the offset of the box's
    // lower-left corner from its parent's, and sizeDelta is the plain size.
    Object& Box(Object& parent, const std::string& name, Vec2 position, Vec2 size) {
        Object& o = engine.ActiveScene().CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return o;
    }
    // Gives the button an image to be hit on and one action on the shared probe. A null argument
    // leaves the action's argument unset, as "Hit" takes none.
    Button& MakeButton(Object& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& op,
                       const char* argument) {
        Object& o = Box(parent, name, position, size);
        o.AddComponent<Image>();
        auto& button = o.AddComponent<Button>();
        ClickAction action;
        action.target = &probe->GetObject();
        action.component = &ClickProbe::StaticType();
        action.operation = op;
        if (argument) action.argument = argument;
        button.onClick.push_back(action);
        return button;
    }

    // Screen positions y up, as the UI sees them; the events carry window positions.
    Vec2 Window(Vec2 screen) const { return {screen.x, 720 - screen.y}; }
    // The pointer is moved first, so the press happens where the pointer already is. A screen y of
    // 150 is sent as window y 570.
    void Press(Vec2 p) {
        input.Inject(InputEvent::MotionTo(Window(p)));
        input.Inject(InputEvent::Button(0, true, Window(p)));
        engine.Frame(kFrame);
    }
    void Move(Vec2 p) {
        input.Inject(InputEvent::MotionTo(Window(p)));
        engine.Frame(kFrame);
    }
    // Releases wherever the last Press or Move left the pointer. PointerPosition has y up, so it
    // is flipped back to a window position before it is injected.
    void Release() {
        const Vec3 p = input.PointerPosition();
        input.Inject(InputEvent::Button(0, false, Window({p.x, p.y})));
        engine.Frame(kFrame);
    }

    static constexpr double kFrame = 1.0 / 60.0;
    Engine engine;
    InputSystem input;
    UiSystem ui;
    ClickProbe* probe = nullptr;
    PressReader* reader = nullptr;
    Button *a = nullptr, *b = nullptr, *off = nullptr;
};

// The cases share one fixture and run in order, so a case that hides or changes something must put
// it back before it ends.
TEST_F(Buttons, ClicksNeedAPressAndAReleaseOnTheSameShownButton) {
    struct Case {
        const char* what;
        std::function<void(Buttons&)> steps;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"press and release inside", [](Buttons& t) { t.Press({150, 150}); t.Release(); }, {"hit"}},
        {"the argument reaches the operation", [](Buttons& t) { t.Press({510, 110}); t.Release(); }, {"take b"}},
        {"a press on a child graphic goes to the button", [](Buttons& t) { t.Press({550, 150}); t.Release(); },
         {"take b"}},
        {"dragged inside the button", [](Buttons& t) { t.Press({110, 110}); t.Move({240, 190}); t.Release(); },
         {"hit"}},
        {"leaves before the release", [](Buttons& t) { t.Press({150, 150}); t.Move({50, 150}); t.Release(); }, {}},
        {"leaves and comes back", [](Buttons& t) {
             // Leaving the button does not cancel the press: returning before the release still
             // gives a click.
             t.Press({150, 150}); t.Move({50, 150}); t.Move({160, 160}); t.Release(); }, {"hit"}},
        {"pressed outside, released inside", [](Buttons& t) { t.Press({50, 150}); t.Move({150, 150}); t.Release(); },
         {}},
        {"released over another button", [](Buttons& t) { t.Press({150, 150}); t.Move({550, 150}); t.Release(); },
         {}},
        {"a later sibling covers it", [](Buttons& t) { t.Press({275, 150}); t.Release(); }, {}},
        {"a canvas of a higher order covers it", [](Buttons& t) { t.Press({595, 150}); t.Release(); }, {}},
        {"not interactable", [](Buttons& t) { t.Press({750, 150}); t.Release(); }, {}},
        {"hidden before the release", [](Buttons& t) {
             // The button disappears between press and release, so no click may come. It is shown
             // again for the cases that follow.
             t.Press({150, 150}); t.a->GetObject().SetActive(false); t.Release(); t.a->GetObject().SetActive(true); },
         {}},
        {"the cover hidden", [](Buttons& t) {
             // The pointer is fetched while the cover is still active and then reused to restore
             // it.
             Object* cover = t.engine.ActiveScene().Find("Canvas/Cover");
             cover->SetActive(false); t.Press({275, 150}); t.Release(); cover->SetActive(true); }, {"hit"}},
        {"the cover ignoring the pointer", [](Buttons& t) {
             // The cover is still active here but lets the pointer through, so what matters for a
             // press is raycastTarget and not mere presence.
             Image* cover = t.engine.ActiveScene().Find("Canvas/Cover")->GetComponent<Image>();
             cover->raycastTarget = false; t.Press({275, 150}); t.Release(); cover->raycastTarget = true; }, {"hit"}},
        {"made interactable", [](Buttons& t) {
             t.off->interactable = true; t.Press({750, 150}); t.Release(); t.off->interactable = false; }, {"take off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe->calls.clear();
        c.steps(*this);
        EXPECT_EQ(probe->calls, c.calls);
        // Whether or not a click came of it, no press may outlast its release, or it would leak
        // into the next case.
        EXPECT_EQ(ui.PressedButton(), nullptr);
    }
}

// The UI does not consume presses: the game's reader counts three of each, though just the first
// press and release made a click.
TEST_F(Buttons, EveryPressAndReleaseStillReachesTheGame) {
    Press({150, 150});  // on a button
    Release();
    Press({275, 150});  // on a graphic that is not a button
    Release();
    Press({1000, 600});  // on nothing
    Release();
    EXPECT_EQ(reader->downs, 3);
    EXPECT_EQ(reader->ups, 3);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"hit"}));
}

TEST_F(Buttons, TheLookFollowsThePressAndTheInteractableFlag) {
    // No target graphic was set on A, so the button falls back to the Image on its own object.
    Graphic* face = a->TargetGraphic();
    ASSERT_EQ(face, a->GetComponent<Image>());
    // ApplyLook writes the button's present state into the graphic. The test calls it after a
    // change of state and before it reads the tint.
    a->ApplyLook();
    EXPECT_EQ(face->tint, a->normalColor);
    Press({150, 150});
    EXPECT_TRUE(a->IsPressed());
    EXPECT_EQ(ui.PressedButton(), a);
    a->ApplyLook();
    EXPECT_EQ(face->tint, a->pressedColor);
    // Moving off the button while still holding drops the pressed look, and moving back restores
    // it without a new press.
    Move({50, 150});
    EXPECT_FALSE(a->IsPressed());
    a->ApplyLook();
    EXPECT_EQ(face->tint, a->normalColor);
    Move({150, 150});
    EXPECT_TRUE(a->IsPressed());
    Release();
    EXPECT_FALSE(a->IsPressed());

    off->ApplyLook();
    EXPECT_EQ(off->GetComponent<Image>()->tint, off->disabledColor);

    // Sprite swap: the image shows the pressed sprite only while pressed.
    Sprite normal, pressed;
    Image* image = a->GetComponent<Image>();
    image->sprite = &normal;
    a->transition = ButtonTransition::SpriteSwap;
    a->pressedSprite = &pressed;
    Press({150, 150});
    a->ApplyLook();
    // ActiveSprite gives the swapped sprite while the button is pressed. After the release it is
    // the normal one again, with no need to assign image->sprite anew.
    EXPECT_EQ(image->ActiveSprite(), &pressed);
    // In sprite-swap mode the state colours are not applied, so the tint stays white even while
    // pressed.
    EXPECT_EQ(image->tint, Color::White());
    Release();
    a->ApplyLook();
    EXPECT_EQ(image->ActiveSprite(), &normal);
}

TEST_F(Buttons, ClickRunsListenersAndEveryActionAndSurvivesAMissingTarget) {
    std::vector<std::string> order;
    a->AddListener([&] { order.push_back("listener"); });
    // Copying the first action keeps its target and component, so just the operation and the
    // argument change.
    ClickAction second = a->onClick[0];
    second.operation = "Take";
    second.argument = 7;  // a number handed to a string parameter arrives as its text
    a->onClick.push_back(second);
    ClickAction gone = a->onClick[0];
    Object& doomed = engine.ActiveScene().CreateObject("Doomed");
    doomed.AddComponent<ClickProbe>();
    gone.target = &doomed;
    a->onClick.push_back(gone);
    engine.ActiveScene().Destroy(&doomed);
    // A frame passes after Destroy, so the third action has lost its target by the time of the
    // click.
    engine.Frame(kFrame);

    Press({150, 150});
    Release();
    EXPECT_EQ(order, (std::vector<std::string>{"listener"}));
    // Actions run in list order, and the one without a target is passed over. One click counts
    // once, however many actions it runs.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"hit", "take 7"}));
    EXPECT_EQ(a->ClickCount(), 1);
}

}  // namespace
