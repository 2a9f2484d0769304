// The menus of the game's own home scene fit every screen shape: each shown button,
// with everything drawn on it, lies wholly on the screen; and what the pop-up boards
// hold stays inside their cream area, clear of the wooden frame.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/services/input.h"
#include "platform/core/scene.h"
#include "platform/services/store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_tree.h"
#include "screens/home_script.h"
#include "screens/new_level_script.h"
#include "screens/new_parent_script.h"

namespace {

struct ScreenShape {
    int width, height;
};

std::string PrintShape(const ::testing::TestParamInfo<ScreenShape>& param) {
    return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
}

// The button at or above an element, inside its canvas; nullptr when none.
const sf::Object* ButtonObjectOf(const sf::Object* o) {
    for (; o && !o->GetComponent<sf::Canvas>(); o = o->Parent())
        if (o->GetComponent<sf::Button>()) return o;
    return nullptr;
}

class MenusFit : public ::testing::TestWithParam<ScreenShape> {
protected:
    sf::ProgressStore store;
    sf::ProgressStore* previousStore = sf::ProgressStore::SetCurrent(&store);
    sf::Engine engine{};
    sf::InputSystem input{Config()};

    static sf::InputConfig Config() {
        sf::InputConfig c;
        c.screenWidth = GetParam().width;
        c.screenHeight = GetParam().height;
        return c;
    }
    ~MenusFit() override { sf::ProgressStore::SetCurrent(previousStore); }
    void SetUp() override {
        engine.LoadSceneNow("HomeScene");
        engine.Frame(1.0 / 60.0);
    }

    // Every shown button and whatever lies on it, inside the screen; returns how many
    // buttons were looked at.
    int ExpectButtonsOnScreen(const std::string& screenName) {
        engine.Frame(1.0 / 60.0);
        const sf::Vec2 screen{float(GetParam().width), float(GetParam().height)};
        const float slack = 0.5f;  // a rounding of the layout, not a cut-off part
        int buttons = 0;
        for (const sf::UiElement& e : sf::UiTree::Collect(screen)) {
            const sf::Object* button = ButtonObjectOf(e.object);
            if (!button || !e.placement.HasArea()) continue;
            buttons += button == e.object;
            const sf::Rect r = e.placement.ScreenBounds();
            EXPECT_TRUE(r.x >= -slack && r.y >= -slack && r.x + r.w <= screen.x + slack &&
                        r.y + r.h <= screen.y + slack)
                << screenName << ": " << sf::UiFind::PathOf(*e.object) << " spans x " << r.x << ".." << r.x + r.w
                << ", y " << r.y << ".." << r.y + r.h << " on " << screen.x << " x " << screen.y;
        }
        return buttons;
    }
};

TEST_P(MenusFit, EveryShownButtonOfTheMenusLiesOnTheScreen) {
    EXPECT_GE(ExpectButtonsOnScreen("home"), 4);
    HomeScript::Instance->play();
    EXPECT_GE(ExpectButtonsOnScreen("difficulty"), 3);
    HomeScript::Instance->ChooseDifficulty(false);
    EXPECT_GE(ExpectButtonsOnScreen("maps"), 3);
    const int maps = static_cast<int>(NewParentScript::Instance->Panel.size());
    for (int m = 0; m < maps; ++m) {
        NewParentScript::Instance->NewParentUI(m);
        EXPECT_GE(ExpectButtonsOnScreen("level grid " + std::to_string(m)), 2);
    }
}

// The reference shape and its multiples, the wide phones and the 4:3 tablet of the
// scaler's rules, and shapes no rule names: square, portrait, very wide, tiny.
INSTANTIATE_TEST_SUITE_P(Screens, MenusFit,
                         ::testing::Values(ScreenShape{1280, 720}, ScreenShape{1920, 1080}, ScreenShape{320, 180},
                                           ScreenShape{2400, 1080}, ScreenShape{2436, 1125},
                                           ScreenShape{2048, 1536}, ScreenShape{800, 600}, ScreenShape{200, 200},
                                           ScreenShape{600, 800}, ScreenShape{1080, 2340}, ScreenShape{1000, 200},
                                           ScreenShape{1280, 1024}),
                         PrintShape);

// The cream area of the board sprite (640 x 480, y down), as fractions of its size.
constexpr float kCreamLeft = 30.0f / 640, kCreamRight = 610.0f / 640, kCreamTop = 29.0f / 480,
                kCreamBottom = 443.0f / 480;

struct BoardCase {
    const char* panel;
};

class BoardContents : public ::testing::TestWithParam<BoardCase> {
protected:
    sf::ProgressStore store;
    sf::ProgressStore* previousStore = sf::ProgressStore::SetCurrent(&store);
    sf::Engine engine{};
    ~BoardContents() override { sf::ProgressStore::SetCurrent(previousStore); }
};

TEST_P(BoardContents, EverythingOnTheBoardLiesInsideItsCreamArea) {
    engine.LoadSceneNow("HomeScene");
    engine.Frame(1.0 / 60.0);
    const std::string path = std::string("Screens/") + GetParam().panel;
    sf::Object* panel = engine.ActiveScene().FindIncludingInactive(path);
    sf::Object* board = engine.ActiveScene().FindIncludingInactive(path + "/Board");
    ASSERT_TRUE(panel && board);
    panel->SetActive(true);
    const sf::Vec2 screen{1280, 720};
    const auto placed = sf::UiTree::Place(*board, screen);
    ASSERT_TRUE(placed);
    const sf::Rect b = placed->placement.ScreenBounds();
    const float margin = 6 * placed->placement.Scale().x;  // reference pixels of room to the frame
    const float left = b.x + b.w * kCreamLeft + margin, right = b.x + b.w * kCreamRight - margin;
    const float bottom = b.y + b.h * (1 - kCreamBottom) + margin, top = b.y + b.h * (1 - kCreamTop) - margin;
    int inside = 0;
    for (const sf::UiElement& e : sf::UiTree::Collect(screen)) {
        bool onBoard = false;
        for (const sf::Object* o = e.object->Parent(); o && !onBoard; o = o->Parent()) onBoard = o == board;
        if (!onBoard || !e.placement.HasArea()) continue;
        ++inside;
        const sf::Rect r = e.placement.ScreenBounds();
        EXPECT_TRUE(r.x >= left && r.x + r.w <= right && r.y >= bottom && r.y + r.h <= top)
            << sf::UiFind::PathOf(*e.object) << " spans x " << r.x << ".." << r.x + r.w << ", y " << r.y << ".."
            << r.y + r.h << "; the cream area less its margin is x " << left << ".." << right << ", y " << bottom
            << ".." << top;
    }
    EXPECT_GE(inside, 3);
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardContents,
                         ::testing::Values(BoardCase{"RewardedPanel"}, BoardCase{"PausePanel"},
                                           BoardCase{"DifficultySelectPanel"}, BoardCase{"GameoverPanel"}),
                         [](const ::testing::TestParamInfo<BoardCase>& param) { return param.param.panel; });

}  // namespace
