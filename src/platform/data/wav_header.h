#pragma once
// A WAV file's format and length from its RIFF chunks, without reading the samples.
#include <filesystem>
#include <string>

namespace sf {

struct WavHeader {
    int channels = 0;
    int sampleRate = 0;
    double length = 0;  // seconds
};

// A DataError naming `file` and the byte where it goes wrong when it is not a WAV file
// that can be played.
WavHeader ReadWavHeader(const std::filesystem::path& path, const std::string& file);

}  // namespace sf
