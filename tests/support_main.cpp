// Test entry point: quiet log, offscreen video, silent audio.
#include <cstdlib>
#include <gtest/gtest.h>
#include "platform/core/log.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sf::Log::SetEcho(std::getenv("SLINGFALL_TEST_LOG") != nullptr);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
