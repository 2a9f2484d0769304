#pragma once
// The progress store of a test: the current store for as long as it lives, kept in
// memory or in a temporary folder of its own, never in the user's data folder; the
// store that was current before comes back at its end.
#include <filesystem>
#include <memory>
#include "platform/services/store.h"
#include "support/temp_dir.h"

namespace support {

class TempStore {
public:
    enum Where { InMemory, OnDisk };
    explicit TempStore(Where where = InMemory);
    ~TempStore();
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    sf::ProgressStore& Progress() { return *_store; }
    // The folder of an OnDisk store (empty for InMemory).
    const std::filesystem::path& Folder() const { return _folder; }

private:
    std::unique_ptr<TempDir> _dir;
    std::filesystem::path _folder;
    std::unique_ptr<sf::ProgressStore> _store;
    sf::ProgressStore* _previous = nullptr;
};

}  // namespace support
