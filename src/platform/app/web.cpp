/*
 * Drives one App from browser callbacks: it mounts the storage folder, starts the app once the
 * mount calls back, then lets the browser ask for each frame. A failed start or a script run never
 * enters the frame loop. Each way out goes through one function that destroys the app before
 * telling the page, so g_app is set only between start and end.
 */
#include "platform/app/web.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <memory>
#include <nlohmann/json.hpp>
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/services/input.h"
#include "platform/services/store.h"
#include "platform/services/web_storage.h"

namespace sf {
namespace {

std::unique_ptr<App> g_app;
bool g_drewFrame = false;

EM_JS(void, NotifyFirstFrame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, NotifyEnd, (int code), {
    if (Module.onGameEnd) Module.onGameEnd(code);
});

void End(int code) {
    g_app.reset();  // closes the trace and flushes the store
    NotifyEnd(code);
}

void Tick(void*) {
    const bool more = g_app->Frame();
    if (!g_drewFrame) {
        g_drewFrame = true;
        NotifyFirstFrame();
    }
    if (more) return;
    // The loop is cancelled before the app goes, since another tick would use a null g_app.
    emscripten_cancel_main_loop();
    End(g_app->ExitCode());
}

void Start(AppSettings settings) {
    const bool script = !settings.script.empty();
    g_app = std::make_unique<App>(std::move(settings));
    if (const int rc = g_app->Start(); rc != kExitOk) return End(rc);
    if (script) return End(g_app->Run());
    if (g_app->Settings().frames && *g_app->Settings().frames <= 0) return End(kExitOk);
    emscripten_set_main_loop_arg(Tick, nullptr, 0, 0);
}

}  // namespace

// Where the page sees each active object with `tag`: a JSON list of [x, y] in canvas
// pixels (y down), for tools and tests that drive the page with real pointer events.
extern "C" EMSCRIPTEN_KEEPALIVE const char* SlingfallScreenPoints(const char* tag) {
    // Static, so the returned pointer stays valid after the return; the next call overwrites the
    // text.
    static std::string text;
    nlohmann::json points = nlohmann::json::array();
    const Camera* cam = Camera::Main();
    if (g_app && cam && tag) {
        const float height = static_cast<float>(App::Current().Input().ScreenHeight());
        Engine::Current().ActiveScene().Walk([&](Object& o) {
            if (!o.ActiveInHierarchy() || !o.CompareTag(tag)) return;
            const Vec3 s = cam->WorldToScreenPoint(o.Position());
            points.push_back({s.x, height - s.y});
        });
    }
    text = points.dump();
    return text.c_str();
}

void RunInBrowser(AppSettings settings) {
    const std::filesystem::path folder =
        settings.dataDir.empty() ? DefaultDataFolder() : std::filesystem::path(settings.dataDir);
    // The callback may run after this function has returned, so it shares ownership of the
    // settings; it moves them out, so it can serve one start only.
    auto start = std::make_shared<AppSettings>(std::move(settings));
    WebStorage::Mount(folder.string(), [start] { Start(std::move(*start)); });
}

}  // namespace sf
#endif
