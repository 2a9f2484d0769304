#pragma once
// Progress in a browser page: the store's folder lives in the page's in-memory file
// system, backed by the browser's IndexedDB. Outside a browser build both calls do
// nothing, and Mount calls `ready` at once.
#include <functional>
#include <string>

namespace sf::WebStorage {

// Backs `folder` with the browser's storage and reads what was stored there into it,
// then calls `ready` (from the browser's event loop, once). A storage that cannot be
// read (private browsing, a damaged database) leaves the folder empty: the game starts
// as on a first run.
void Mount(const std::string& folder, std::function<void()> ready);
// Writes the folder back to the browser's storage, after a save. Writes already under
// way are followed by one more, so the last save always reaches the storage.
void Sync();

}  // namespace sf::WebStorage
