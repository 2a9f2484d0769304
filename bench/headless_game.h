#pragma once
// The settings a benchmark starts the whole game with: headless, and a data folder of
// its own under the temporary folder, since a data folder takes one running game at a
// time and a benchmark must neither wait for nor touch a player's progress.
#include <unistd.h>
#include <filesystem>
#include <string>
#include "platform/app/command_line.h"

namespace bench {

inline sf::AppSettings HeadlessSettings(const std::string& program) {
    sf::AppSettings s;
    s.headless = true;
    s.dataDir = (std::filesystem::temp_directory_path() / (program + "-" + std::to_string(getpid()))).string();
    return s;
}

}  // namespace bench
