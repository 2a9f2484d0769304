#pragma once
// A folder of the test's own under the system's temporary folder, with a name no other
// test or run shares, removed with everything in it when the test ends.
#include <filesystem>
#include <string>

namespace support {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "slingfall-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }
    // Leaves the folder in place at the end, for a look at what a failed test left.
    void Keep() { _keep = true; }

private:
    std::filesystem::path _path;
    bool _keep = false;
};

}  // namespace support
