#pragma once
// An error in authored data: it names the file and the place in it (a JSON path
// such as /objects/2/components/0/sprite, or a byte offset for malformed JSON).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace sf {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string place, std::string message)
        : std::runtime_error(file + ": " + place + ": " + message),
          _file(std::move(file)), _place(std::move(place)), _message(std::move(message)) {}
    const std::string& File() const { return _file; }
    const std::string& Place() const { return _place; }
    const std::string& Message() const { return _message; }

private:
    std::string _file, _place, _message;
};

// The place of an error in a file read as bytes, counted from 0.
inline std::string BytePlace(uint64_t offset) { return "byte " + std::to_string(offset); }

}  // namespace sf
