// The render module in the application, and the script's `screenshot FILE`.
#include "platform/app/app.h"
#include "platform/render/render.h"
#include "platform/app/runner.h"

namespace sf {
namespace {

std::unique_ptr<Subsystem> MakeRenderModule(App& app) {
    RenderConfig config;
    config.headless = app.Settings().headless;
    config.width = app.Settings().width;
    config.height = app.Settings().height;
    config.drawEveryFrame = app.Settings().drawFrames;
    // Only a run that is not headless keeps them.
    config.keepUnchangedPictures = !app.Settings().headless;
    auto render = std::make_unique<RenderSystem>(config);
    app.SetWindow(render->Window());
    // The lambda captures nothing and looks up the current render system on each call, so it holds
    // no pointer to this module and does nothing when there is none.
    app.SetFullscreenToggle([] {
        if (RenderSystem* r = RenderSystem::Current()) r->ToggleFullscreen();
    });
    return render;
}

void Screenshot(const ScriptArgs& args, RunContext& ctx) {
    RenderSystem* r = RenderSystem::Current();
    if (!r) ctx.Fail("nothing is drawn in this run");
    std::string error;
    if (!r->SaveScreenshot(args.Word(0), error)) ctx.Fail(error);
}

// Initialising this constant is what registers the module and the command; nothing has to call
// into the file for that.
const bool g_registered = [] {
    App::RegisterModule(100, "render", MakeRenderModule);
    CommandSpec command;
    command.usage = "screenshot FILE";
    // Exactly one word, the FILE that Screenshot reads as Word(0).
    command.minArgs = command.maxArgs = 1;
    command.run = Screenshot;
    Runner::RegisterCommand("screenshot", command);
    return true;
}();

}  // namespace
}  // namespace sf
