// libFuzzer: bytes as the progress store's file.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sf::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sf::fuzz::Enforce(sf::fuzz::ReadProgressFile({reinterpret_cast<const char*>(data), size}));
    return 0;
}
