// 16-bit PCM mono WAV files: writing and reading back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dsp.h"

namespace sfx {

struct WavData {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    int format = 0;  // 1 = integer PCM
    std::vector<int16_t> samples;
};

std::vector<uint8_t> EncodeWav(const Buffer& b, int rate);
std::optional<WavData> DecodeWav(const std::vector<uint8_t>& bytes, std::string& error);

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path);

}  // namespace sfx
