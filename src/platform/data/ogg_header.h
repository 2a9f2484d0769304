#pragma once
// An Ogg Vorbis file's format and length from its pages, without decoding: the same
// facts a WAV header gives (the browser build ships its sounds compressed).
#include <filesystem>
#include <string>
#include "platform/data/wav_header.h"

namespace sf {

// A DataError naming `file` and the byte where it goes wrong when it is not an Ogg
// Vorbis file that can be played. The length is the last page's sample position over
// the sample rate: exactly the samples the encoder was given.
WavHeader ReadOggHeader(const std::filesystem::path& path, const std::string& file);

}  // namespace sf
