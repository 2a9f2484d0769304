// Panels report every show and hide to the trace, by themselves or with a parent.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_panel.h"
#include "support/recorders.h"

using namespace sf;

namespace {

// The "active" events since the last Take, as "Name on" / "Name off".
struct ActiveEvents {
    std::vector<std::string> Take() {
        std::vector<std::string> seen;
        for (const auto& line : trace.Events("active"))
            seen.push_back(line["object"].get<std::string>() + (line["active"].get<bool>() ? " on" : " off"));
        // Emptied on every call, including events of other kinds, so that each step sees only what
        // it caused itself.
        trace.Clear();
        return seen;
    }
    support::TraceRecorder trace;
};

TEST(PanelTrace, EveryShowAndHideIsAnActiveEvent) {
    Engine engine;
    ActiveEvents events;
    Scene& s = engine.ActiveScene();
    Object& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Object& home = s.CreateObject("HomePanel", &canvas);
    home.AddComponent<Panel>();
    Object& pause = s.CreateObject("PausePanel", &canvas);
    // Hidden before the panel is added: a panel reports at once when its object is shown, and this
    // one must stay silent. The first Take therefore holds HomePanel alone.
    pause.SetActive(false);
    pause.AddComponent<Panel>();
    Object& plain = s.CreateObject("NotAPanel", &canvas);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"HomePanel on"}));

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> events;
    };
    // The steps build on each other and cannot be reordered. HomePanel is hidden by its own flag,
    // so hiding the canvas reports only PausePanel. Setting that flag under the hidden canvas is
    // silent, and showing the canvas then reports both. Events follow what is effectively shown,
    // not the flag.
    const Step steps[] = {
        {"shown", [&] { pause.SetActive(true); }, {"PausePanel on"}},
        {"shown again", [&] { pause.SetActive(true); }, {}},
        {"hidden", [&] { home.SetActive(false); }, {"HomePanel off"}},
        {"an object without a panel", [&] { plain.SetActive(false); }, {}},
        {"hidden with its parent", [&] { canvas.SetActive(false); }, {"PausePanel off"}},
        {"own flag set while the parent is hidden", [&] { home.SetActive(true); }, {}},
        {"the parent shown", [&] { canvas.SetActive(true); }, {"HomePanel on", "PausePanel on"}},
        {"destroyed with the scene", [&] { s.DestroyAllNow(); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // An empty list is a real check: the step must cause no event.
        EXPECT_EQ(events.Take(), step.events);
    }
}

}  // namespace
