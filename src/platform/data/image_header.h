#pragma once
// Picture sizes read from the start of the file, without decoding the picture: the
// sprite loader needs only the size until the sprite is first drawn.
#include <string>

namespace sf {

// The size in pixels of the root <svg> element of `text` (its viewBox, else its width and
// height); a DataError naming `file` and the byte where it goes wrong otherwise.
void ReadSvgSize(const std::string& text, const std::string& file, int& width, int& height);

// The size in pixels from the IHDR chunk of a PNG file's first 24 bytes.
void ReadPngSize(const std::string& data, const std::string& file, int& width, int& height);

}  // namespace sf
