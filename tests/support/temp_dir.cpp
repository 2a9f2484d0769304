/*
 * Lets mkdtemp pick the name and create the folder in one step; a removal that fails is ignored,
 * since the destructor must not throw.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <stdexcept>
#include <system_error>

namespace support {

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    _path = pattern;
}

TempDir::~TempDir() {
    if (_keep) return;
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

}  // namespace support
