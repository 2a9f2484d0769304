#include "support/temp_store.h"

namespace support {

TempStore::TempStore(Where where) {
    if (where == OnDisk) {
        _dir = std::make_unique<TempDir>("slingfall-store");
        _folder = _dir->Path();
        _store = std::make_unique<sf::ProgressStore>(_folder);
    } else {
        _store = std::make_unique<sf::ProgressStore>();
    }
    _previous = sf::ProgressStore::SetCurrent(_store.get());
}

TempStore::~TempStore() {
    sf::ProgressStore::SetCurrent(_previous);
    _store.reset();  // writes what is pending while its folder is still there
}

}  // namespace support
