/*
 * Steps from one RIFF chunk header to the next, seeking past each body, until the data chunk is
 * reached. The fmt chunk has to come first, because its rate and block size turn the data chunk's
 * byte count into seconds. Anything else ends in a DataError carrying rel and the byte position.
 */
#include "platform/data/wav_header.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include "platform/data/data_error.h"

namespace sf {

namespace {

uint32_t Le32(const unsigned char* p) {
    // Each byte is widened before its shift; a plain int would overflow when the top byte is 0x80
    // or more.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

WavHeader ReadWavHeader(const std::filesystem::path& path, const std::string& rel) {
    WavHeader wav;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(rel, "file", "cannot be read");
    in.seekg(0, std::ios::end);
    const uint64_t size = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    unsigned char head[12];
    if (size < 12 || !in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        throw DataError(rel, "byte 0", "not a RIFF/WAVE file");

    bool haveFmt = false;
    uint16_t format = 0, blockAlign = 0;
    uint32_t byteRate = 0;
    uint64_t pos = 12;
    while (pos + 8 <= size) {
        unsigned char ch[8];
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(reinterpret_cast<char*>(ch), 8)) break;
        const std::string id(reinterpret_cast<const char*>(ch), 4);
        const uint64_t len = Le32(ch + 4);
        const uint64_t body = pos + 8;
        if (id == "fmt ") {
            unsigned char f[16];
            if (len < 16 || body + 16 > size || !in.read(reinterpret_cast<char*>(f), 16))
                throw DataError(rel, BytePlace(pos), "fmt chunk too short");
            format = Le16(f);
            wav.channels = Le16(f + 2);
            const uint32_t rate = Le32(f + 4);
            byteRate = Le32(f + 8);
            blockAlign = Le16(f + 12);
            if (wav.channels == 0) throw DataError(rel, BytePlace(body + 2), "zero channels");
            if (rate == 0 || rate > 1000000) throw DataError(rel, BytePlace(body + 4), "bad sample rate " + std::to_string(rate));
            if (blockAlign == 0) throw DataError(rel, BytePlace(body + 12), "zero block size");
            wav.sampleRate = static_cast<int>(rate);
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt) throw DataError(rel, BytePlace(pos), "data chunk before the fmt chunk");
            // Streamed files leave the size open (0xffffffff): count what is there.
            const uint64_t bytes = std::min<uint64_t>(len, size - body);
            const bool pcm = format == 1 || format == 3 || format == 0xfffe;
            if (pcm || byteRate == 0)
                wav.length = static_cast<double>(bytes / blockAlign) / wav.sampleRate;
            else
                wav.length = static_cast<double>(bytes) / byteRate;
            return wav;
        }
        // Bodies are padded to an even length: a chunk at 36 with 5 bytes puts the next at 44 + 5
        // + 1 = 50.
        pos = body + len + (len & 1);
    }
    // A chunk's stated length can carry pos beyond the end, so the reported place is capped at the
    // file size.
    throw DataError(rel, BytePlace(std::min(pos, size)), haveFmt ? "no data chunk" : "no fmt chunk");
}

}  // namespace sf
