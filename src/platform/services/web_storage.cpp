/*
 * Ties the progress folder of a browser build to IndexedDB through Emscripten's IDBFS. Mount parks
 * the callback in g_ready; the script then builds the folder, mounts it, reads the stored files in
 * and calls back into C++, which runs the callback. Sync goes through a function the script
 * installs only after a successful mount, so until then it does nothing.
 */
#include "platform/services/web_storage.h"
#include <memory>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sf::WebStorage {

#ifdef __EMSCRIPTEN__
namespace {
std::function<void()>* g_ready = nullptr;
}

// Empties g_ready before running the callback, so a second call finds nothing and the callback may
// itself call Mount.
extern "C" EMSCRIPTEN_KEEPALIVE void SlingfallStorageReady() {
    std::unique_ptr<std::function<void()>> ready(g_ready);
    g_ready = nullptr;
    if (ready && *ready) (*ready)();
}

EM_JS(void, MountIdb, (const char* folder), {
    // Said in double quotes only: the C preprocessor reads this code too.
    var path = UTF8ToString(folder);
    while (path.length > 1 && path.endsWith("/")) path = path.slice(0, -1);
    var at = "";
    path.split("/").forEach(function(part) {
        if (!part) return;
        at += "/" + part;
        try { FS.mkdir(at); } catch (e) {}
    });
    try {
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn("progress: no browser storage (" + e + "); progress is kept for this visit only");
        // Deferred so that the callback comes from the event loop here too, after Mount has
        // returned.
        setTimeout(function() { _SlingfallStorageReady(); }, 0);
        return;
    }
    var syncing = false, again = false;
    Module.slingfallSyncStorage = function() {
        // Requests during a write collapse into one: three calls while syncing lead to a single
        // further write.
        if (syncing) { again = true; return; }
        syncing = true;
        FS.syncfs(false, function(err) {
            syncing = false;
            if (err) console.warn("progress: cannot write the browser storage: " + err);
            if (again) { again = false; Module.slingfallSyncStorage(); }
            else if (Module.onStorageSynced) Module.onStorageSynced(!err);
        });
    };
    Module.slingfallStorageBusy = function() { return syncing || again; };
    // A phone may end a hidden page without warning.
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") Module.slingfallSyncStorage();
    });
    window.addEventListener("pagehide", function() { Module.slingfallSyncStorage(); });
    FS.syncfs(true, function(err) {
        if (err) console.warn("progress: cannot read the browser storage: " + err);
        _SlingfallStorageReady();
    });
});

EM_JS(void, SyncIdb, (), {
    if (Module.slingfallSyncStorage) Module.slingfallSyncStorage();
});

void Mount(const std::string& folder, std::function<void()> ready) {
    delete g_ready;
    g_ready = new std::function<void()>(std::move(ready));
    MountIdb(folder.c_str());
}

void Sync() { SyncIdb(); }

#else

void Mount(const std::string&, std::function<void()> ready) {
    if (ready) ready();
}

void Sync() {}

#endif

}  // namespace sf::WebStorage
