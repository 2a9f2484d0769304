/*
 * Turns sample buffers into WAV bytes and back, and moves whole byte vectors to and from disk.
 * EncodeWav writes a fixed 44-byte header followed by the samples; DecodeWav walks the chunks in
 * whatever order they come, requires the format before the data, and reports the first problem
 * through its error string. The small helpers build every number byte by byte, low byte first, so
 * the host's byte order does not matter.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace sfx {

namespace {
// Bits above the low 16 are dropped: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(static_cast<uint8_t>(v & 0xFF));
    o.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}
void PutTag(std::vector<uint8_t>& o, const char* tag) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(tag[i]));
}
// Neither this nor the other readers check bounds; DecodeWav must test the size before each call.
uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8);
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return Get16(b, at) | (Get16(b, at + 2) << 16);
}
bool TagIs(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}
}  // namespace

std::vector<uint8_t> EncodeWav(const Buffer& b, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
    std::vector<uint8_t> o;
    o.reserve(44 + dataBytes);
    PutTag(o, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 100 samples give 236 here and a file of 244.
    Put32(o, 36 + dataBytes);
    PutTag(o, "WAVE");
    PutTag(o, "fmt ");
    Put32(o, 16);
    Put16(o, 1);  // PCM
    Put16(o, 1);  // mono
    Put32(o, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per sample frame. DecodeWav checks that these agree with the
    // rate, channels and bits.
    Put32(o, static_cast<uint32_t>(rate) * 2);
    Put16(o, 2);
    Put16(o, 16);
    PutTag(o, "data");
    Put32(o, dataBytes);
    for (double x : b) {
        // Clamping is symmetric, so -32768 is never written. 0.5 becomes 16384 and 1.5 becomes
        // 32767.
        const long v = std::clamp(std::lround(x * 32767.0), -32767L, 32767L);
        Put16(o, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return o;
}

std::optional<WavData> DecodeWav(const std::vector<uint8_t>& b, std::string& error) {
    if (b.size() < 12 || !TagIs(b, 0, "RIFF") || !TagIs(b, 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    // Strict on purpose of the format: bytes appended after the RIFF body, or a truncated file,
    // are rejected.
    if (Get32(b, 4) + 8 != b.size()) {
        error = "RIFF size does not match the file size";
        return std::nullopt;
    }
    WavData w;
    bool haveFmt = false, haveData = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t len = Get32(b, at + 4);
        const size_t body = at + 8;
        // Checked before any of the body is read, so the reads below stay inside the vector.
        if (body + len > b.size()) {
            error = "chunk runs past the end of the file";
            return std::nullopt;
        }
        if (TagIs(b, at, "fmt ")) {
            if (len < 16) {
                error = "fmt chunk too short";
                return std::nullopt;
            }
            w.format = static_cast<int>(Get16(b, body));
            w.channels = static_cast<int>(Get16(b, body + 2));
            w.rate = static_cast<int>(Get32(b, body + 4));
            const uint32_t byteRate = Get32(b, body + 8);
            const uint32_t align = Get16(b, body + 12);
            w.bits = static_cast<int>(Get16(b, body + 14));
            // For 16-bit mono at 44100 Hz, align must be 2 and byteRate 88200.
            if (align != static_cast<uint32_t>(w.channels * w.bits / 8) ||
                byteRate != static_cast<uint32_t>(w.rate) * align) {
                error = "inconsistent fmt chunk";
                return std::nullopt;
            }
            haveFmt = true;
        } else if (TagIs(b, at, "data")) {
            // The sample width has to be known before the data can be read. Format and channels
            // are passed on unchecked, so callers must test them; stereo samples stay interleaved.
            if (!haveFmt || w.bits != 16) {
                error = "data before fmt, or not 16-bit";
                return std::nullopt;
            }
            w.samples.resize(len / 2);
            for (size_t i = 0; i < w.samples.size(); ++i) {
                // Going through uint16_t recovers the sign: 0xFFFF becomes -1.
                w.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(Get16(b, body + 2 * i)));
            }
            haveData = true;
        }
        // Chunks are padded to even length: a body of 5 bytes advances by 6. Unknown chunks are
        // skipped the same way.
        at = body + len + (len & 1);
    }
    if (!haveFmt || !haveData) {
        error = "missing fmt or data chunk";
        return std::nullopt;
    }
    return w;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    // If the open failed, this write does nothing and the stream state returned below is false.
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // Only a failed open gives nullopt; an empty file gives an empty vector, which DecodeWav
    // rejects.
    if (!f) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f),
                                std::istreambuf_iterator<char>());
}

}  // namespace sfx
