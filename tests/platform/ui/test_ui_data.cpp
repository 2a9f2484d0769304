// The widgets' fields in scene data: every field read, references copied into copies,
// and authoring mistakes reported with their file and place.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/data/data_error.h"
#include "platform/core/engine.h"
#include "platform/data/fields.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

using namespace sf;

namespace {

// Ping keeps the text it was given, so a test can see how an argument arrived. Step does nothing:
// it is there for its int parameter, which a bad argument must fail to fill.
class WidgetProbe : public Component {
    SF_COMPONENT(WidgetProbe, Component)
public:
    std::vector<std::string> pings;
    void Ping(std::string argument) { pings.push_back(argument); }
    void Step(int) {}
};
// The prefabs name these operations, and the loader checks both the name and the argument against
// them.
SF_DEFINE_COMPONENT(WidgetProbe) {
    type.Op("Ping", &WidgetProbe::Ping);
    type.Op("Step", &WidgetProbe::Step);
}

class WidgetData : public ::testing::Test {
protected:
    // Resources is shared by the whole process. Clearing it before the root is set, and again in
    // the destructor, keeps one test's loaded data out of the next.
    WidgetData() {
        Resources::Clear();
        Resources::SetRoot(std::string(SLINGFALL_TEST_FIXTURES) + "/ui/assets");
    }
    ~WidgetData() override { Resources::Clear(); }
    Engine engine;
};

// The expected values are those written in the Widgets prefab of the fixtures, so the prefab and
// this test change together.
TEST_F(WidgetData, EveryFieldIsRead) {
    Object* w = Resources::LoadTemplate("Prefabs/Widgets");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetComponent<Canvas>()->sortingOrder, 3);
    EXPECT_EQ(w->GetComponent<CanvasScaler>()->referenceResolution, (Vec2{800, 600}));
    EXPECT_EQ(w->GetComponent<CanvasScaler>()->matchWidthOrHeight, 1.0f);

    const RectTransform* rt = w->FindChild("Label")->GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchorMin, (Vec2{0, 1}));
    EXPECT_EQ(rt->anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(rt->pivot, (Vec2{0.5f, 1}));
    // The pivot is the top centre and the anchors run along the parent's top edge, so -10 puts the
    // label 10 units below that edge.
    EXPECT_EQ(rt->anchoredPosition, (Vec2{0, -10}));
    // The anchors span the parent's full width, so the x value is a difference from it: in a
    // parent 800 wide the label is 780 wide. In y the anchors coincide, and 60 is the height
    // itself.
    EXPECT_EQ(rt->sizeDelta, (Vec2{-20, 60}));
    const Text* t = w->FindChild("Label")->GetComponent<Text>();
    EXPECT_EQ(t->text, "Hello");
    EXPECT_EQ(t->font, UiFont::Title);
    EXPECT_EQ(t->fontSize, 48);
    EXPECT_EQ(t->alignment, TextAlign::TopLeft);
    EXPECT_FALSE(t->wrap);
    EXPECT_EQ(t->color, (Color{1, 0.8f, 0, 1}));
    EXPECT_EQ(t->outlineWidth, 2);
    EXPECT_EQ(t->outlineColor, Color::Black());
    EXPECT_EQ(t->shadowOffset, (Vec2{2, -3}));
    EXPECT_EQ(t->shadowColor, (Color{0, 0, 0, 0.4f}));
    EXPECT_TRUE(t->raycastTarget);

    const Image* g = w->FindChild("Gauge")->GetComponent<Image>();
    // The pointers are compared, so the prefab and a direct load of the same path must yield one
    // shared sprite.
    EXPECT_EQ(g->sprite, Resources::LoadSprite("Sprites/White"));
    EXPECT_EQ(g->imageType, ImageType::Filled);
    EXPECT_EQ(g->fillMethod, FillMethod::Radial);
    EXPECT_EQ(g->fillOrigin, FillOrigin::Left);
    EXPECT_EQ(g->fillAmount, 0.4f);
    EXPECT_FALSE(g->fillClockwise);
    EXPECT_TRUE(g->preserveAspect);
    EXPECT_EQ(g->color, (Color{0.5f, 1, 0.5f, 0.8f}));
    EXPECT_FALSE(g->raycastTarget);

    Object* go = w->FindChild("Go");
    const Button* b = go->GetComponent<Button>();
    EXPECT_FALSE(b->interactable);
    EXPECT_EQ(b->transition, ButtonTransition::SpriteSwap);
    // A reference to an object is resolved to the component the field needs, here the Image on the
    // child Face and not one on the button itself.
    EXPECT_EQ(b->targetGraphic.Get(), go->FindChild("Face")->GetComponent<Image>());
    EXPECT_EQ(b->pressedColor, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(b->disabledColor, (Color{0.2f, 0.2f, 0.2f, 0.5f}));
    EXPECT_EQ(b->pressedSprite, Resources::LoadSprite("Sprites/White"));
    EXPECT_EQ(b->disabledSprite, nullptr);
    ASSERT_EQ(b->onClick.size(), 2u);
    EXPECT_EQ(b->onClick[0].target.Get(), go->FindChild("Face"));
    EXPECT_EQ(b->onClick[0].component, &WidgetProbe::StaticType());
    EXPECT_EQ(b->onClick[0].operation, "Ping");
    // An argument need not be a plain value: a whole JSON object is kept as it was written.
    EXPECT_EQ(b->onClick[0].argument, (Json{{"level", 3}}));
    // The second action names no target. The next test shows that its call then goes to the
    // button's own object.
    EXPECT_FALSE(b->onClick[1].target.Raw());
    EXPECT_TRUE(b->onClick[1].argument.is_null());
    EXPECT_NE(w->FindChild("Screen")->GetComponent<Panel>(), nullptr);
}

// Copying must redirect references that point inside the template to the matching objects of the
// copy. Otherwise a click on the copy would act on the template.
TEST_F(WidgetData, ACopysButtonTargetsTheCopy) {
    Object* w = Resources::LoadTemplate("Prefabs/Widgets");
    ASSERT_NE(w, nullptr);
    Object& copy = Instantiate(*w);
    Object* go = copy.FindChild("Go");
    Object* face = go->FindChild("Face");
    Button* b = go->GetComponent<Button>();
    EXPECT_EQ(b->onClick[0].target.Get(), face);
    EXPECT_EQ(b->targetGraphic.Get(), face->GetComponent<Image>());
    b->Click();
    // Both calls go to an operation with a string parameter. The JSON object arrives as its
    // compact text, and the missing argument of the second action arrives as an empty string.
    EXPECT_EQ(face->GetComponent<WidgetProbe>()->pings, (std::vector<std::string>{"{\"level\":3}"}));
    EXPECT_EQ(go->GetComponent<WidgetProbe>()->pings, (std::vector<std::string>{""}));
    // The template's own Face heard nothing, so the call went to the copy alone.
    EXPECT_TRUE(w->FindChild("Go/Face")->GetComponent<WidgetProbe>()->pings.empty());
}

TEST_F(WidgetData, MistakesNameTheirFileAndPlace) {
    struct Case {
        const char* name;
        // The place is a path into the JSON, with list positions counted from 0: onClick/1 is the
        // second action of the list.
        const char* place;
        const char* message;
    };
    const Case cases[] = {
        {"UnknownAlign", "/object/components/0/alignment", "'middle' is not one of \"top-left\""},
        {"UnknownFont", "/object/components/0/font", "'serif' is not one of \"title\", \"body\""},
        {"FillAsNumber", "/object/components/0/fillMethod", "found a number"},
        {"ClickUnknownClass", "/object/components/0/onClick/component", "no component class 'Nobody'"},
        {"ClickUnknownOperation", "/object/components/0/onClick/1/operation", "WidgetProbe has no operation 'Pong'"},
        {"ClickUnknownField", "/object/components/0/onClick/arg", "unknown field 'arg'"},
        {"ClickTargetWithoutClass", "/object/components/0/onClick/target", "object 'Child' has no WidgetProbe"},
        {"ClickNotAnAction", "/object/components/0/onClick", "expected an action"},
        {"ClickBadArgument", "/object/components/0/onClick/1/argument",
         "WidgetProbe.Step: expected a number, found \"two\""},
        {"TargetGraphicNotAGraphic", "/object/components/0/targetGraphic", "object 'Child' has no Graphic"},
    };
    // Each prefab holds one mistake and must throw on load. The exception is caught inside the
    // loop, so one wrong case does not stop the others from being checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Prefabs/Bad/") + c.name;
        try {
            Resources::LoadTemplate(path);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            // The resource is asked for without an extension, but the error names the real file.
            EXPECT_EQ(e.File(), path + ".json");
            EXPECT_EQ(e.Place(), c.place);
            // Just a part of the message is compared, so its wording around that part may change.
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
