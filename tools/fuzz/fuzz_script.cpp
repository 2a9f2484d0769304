// libFuzzer: text through the script parser.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sf::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The view points into libFuzzer's buffer, which is valid only during this call, so nothing
    // may keep it.
    sf::fuzz::Enforce(sf::fuzz::ParseScript({reinterpret_cast<const char*>(data), size}));
    return 0;
}
