/*
 * Routes a text to one process-wide bridge: the run's service installs a desktop bridge for its
 * lifetime, and a static fallback answers whenever none is set.
 */
#include "platform/services/share.h"
#include <memory>
#include <SDL.h>
#include "platform/app/app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sf {

namespace {
ShareBridge* g_bridge = nullptr;
}

ShareBridge& ShareBridge::Current() {
    // Headless, so a share made while no bridge is set leaves the clipboard alone.
    static DesktopShareBridge fallback(true);
    return g_bridge ? *g_bridge : fallback;
}

ShareBridge* ShareBridge::SetCurrent(ShareBridge* bridge) {
    ShareBridge* old = g_bridge;
    g_bridge = bridge;
    return old;
}

bool DesktopShareBridge::ShareText(const std::string& text, const std::string& mimeType) {
    // Recorded before the clipboard is tried, so a failed share still counts and updates the last
    // text.
    _lastText = text;
    _lastMimeType = mimeType;
    ++_count;
    Log::Info("share: " + text);
    if (_headless) return true;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning(std::string("share: cannot put the text on the clipboard: ") + SDL_GetError());
        return false;
    }
    return true;
}

namespace {

// Owns the run's bridge; it needs no frame work.
class ShareService : public Subsystem {
public:
    explicit ShareService(bool headless) : _bridge(headless) { _previous = ShareBridge::SetCurrent(&_bridge); }
    ~ShareService() override {
        // Restores the earlier bridge only while its own is current, so one installed later stays
        // in place.
        if (&ShareBridge::Current() == &_bridge) ShareBridge::SetCurrent(_previous);
    }

private:
    DesktopShareBridge _bridge;
    ShareBridge* _previous = nullptr;
};

const bool g_registered = (App::RegisterModule(410, "share", [](App& app) -> std::unique_ptr<Subsystem> {
    return std::make_unique<ShareService>(app.Settings().headless);
}), true);

}  // namespace

}  // namespace sf
