/*
 * Works out a Vorbis file's channels, rate and length by hopping from page to page without
 * decoding any audio. The first page gives the format and the stream's serial number; later pages
 * of that stream give the sample position, and the last one counts. The whole file is read into
 * memory, and each size is checked before the bytes it covers are used.
 */
#include "platform/data/ogg_header.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
#include "platform/data/data_error.h"

namespace sf {

namespace {

uint64_t Le(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    // Goes from the last byte to the first, as the lowest comes first in the file: 44 AC 00 00 in
    // hex gives 44100. At most 8 bytes fit.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

constexpr size_t kPageHead = 27;  // "OggS", version, flags, granule, serial, sequence, crc, segments

}  // namespace

WavHeader ReadOggHeader(const std::filesystem::path& path, const std::string& rel) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(rel, "file", "cannot be read");
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    WavHeader ogg;
    bool first = true;
    uint32_t serial = 0;
    int64_t lastGranule = -1;
    size_t pos = 0;
    while (pos < b.size()) {
        if (b.size() - pos < 4 || std::memcmp(&b[pos], "OggS", 4) != 0)
            throw DataError(rel, BytePlace(pos), first ? "not an Ogg file" : "broken Ogg page");
        if (b.size() - pos < kPageHead) throw DataError(rel, BytePlace(pos), "Ogg page cut short");
        const size_t segments = b[pos + 26];
        if (b.size() - pos < kPageHead + segments) throw DataError(rel, BytePlace(pos), "Ogg page cut short");
        size_t body = 0;
        // A page's body is as long as its segment sizes added up: 255, 255 and 10 make 520 bytes.
        for (size_t i = 0; i < segments; ++i) body += b[pos + kPageHead + i];
        const size_t data = pos + kPageHead + segments;
        // Cannot wrap, since the test above keeps `data` within the file. It also means that `pos`
        // ends exactly at the file's end at the latest.
        if (b.size() - data < body) throw DataError(rel, BytePlace(pos), "Ogg page cut short");
        // Signed, so that the all-ones value of a page on which no packet ends becomes -1 and is
        // passed over below.
        const auto granule = static_cast<int64_t>(Le(&b[pos + 6], 8));
        const auto pageSerial = static_cast<uint32_t>(Le(&b[pos + 14], 4));
        if (first) {
            // The identification header: type 1, "vorbis", version, channels, rate.
            if (body < 16 || b[data] != 1 || std::memcmp(&b[data + 1], "vorbis", 6) != 0)
                throw DataError(rel, BytePlace(data), "not a Vorbis stream");
            ogg.channels = b[data + 11];
            const auto rate = static_cast<uint32_t>(Le(&b[data + 12], 4));
            if (ogg.channels == 0) throw DataError(rel, BytePlace(data + 11), "zero channels");
            // Zero would break the division at the end, and the upper limit keeps the cast to int
            // exact.
            if (rate == 0 || rate > 1000000) throw DataError(rel, BytePlace(data + 12), "bad sample rate " + std::to_string(rate));
            ogg.sampleRate = static_cast<int>(rate);
            serial = pageSerial;
            first = false;
        } else if (pageSerial == serial && granule >= 0) {
            lastGranule = granule;
        }
        pos = data + body;
    }
    // Reached with `first` still set only for an empty file, as the loop then never runs.
    if (first) throw DataError(rel, "byte 0", "not an Ogg file");
    if (lastGranule < 0) throw DataError(rel, BytePlace(b.size()), "no audio pages");
    // 88200 samples at 44100 per second give 2.0 seconds.
    ogg.length = static_cast<double>(lastGranule) / ogg.sampleRate;
    return ogg;
}

}  // namespace sf
