#pragma once
// Picture sizes read from the start of the file, without decoding the picture: the
// sprite loader needs only the size until the sprite is first drawn.
#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace sf {

// The root <svg> element of `text`: where it starts and where what it holds starts
// (just past its '>'; npos when the text ends first), and its attributes with the
// byte each starts at. A DataError naming `file` and the byte where it goes wrong
// when there is none.
struct SvgRoot {
    size_t start = 0, bodyStart = 0;
    bool closed = false;  // <svg ... />
    std::map<std::string, std::pair<std::string, size_t>> attrs;
};
SvgRoot ReadSvgRoot(const std::string& text, const std::string& file);
// An SVG length ("46", "46px", "12pt", "1in") in pixels; false when it is none.
bool SvgLengthInPixels(const std::string& text, double& pixels);

// The size in pixels of the root <svg> element of `text` (its viewBox, else its width and
// height); a DataError naming `file` and the byte where it goes wrong otherwise.
void ReadSvgSize(const std::string& text, const std::string& file, int& width, int& height);

// The size in pixels from the IHDR chunk of a PNG file's first 24 bytes.
void ReadPngSize(const std::string& data, const std::string& file, int& width, int& height);

}  // namespace sf
