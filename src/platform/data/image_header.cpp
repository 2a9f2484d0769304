/*
 * Finds a picture's pixel size from its leading bytes: for SVG by scanning the text up to the end
 * of the root element's start tag, for PNG by reading two fixed fields. ReadSvgRoot does the
 * scanning and keeps each attribute's byte offset, so that ReadSvgSize can name the attribute at
 * fault in its errors. Bad files end in a DataError, while the length helpers answer with a
 * negative number or false and leave the error to their caller.
 */
#include "platform/data/image_header.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include "platform/data/data_error.h"

namespace sf {

namespace {

std::string Trim(const std::string& s) {
    // For blank text both searches give npos, so b is tested before e is used.
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}


// A length attribute in pixels: "46", "46px", "12pt", "1in"...; -1 when not a length.
double SvgLength(const std::string& text) {
    std::string t = Trim(text);
    size_t used = 0;
    double v = 0;
    try {
        // stod leaves in `used` the index where the number ends: "12pt" gives 12 and 2, the unit
        // is then "pt", and 12 * 96 / 72 makes 16 pixels. It throws when no number leads the text
        // or the number is out of range.
        v = std::stod(t, &used);
    } catch (...) {
        return -1;
    }
    std::string unit = Trim(t.substr(used));
    static const std::map<std::string, double> kUnits = {
        {"", 1}, {"px", 1}, {"pt", 96.0 / 72.0}, {"pc", 16}, {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4}};
    auto it = kUnits.find(unit);
    if (it == kUnits.end()) return -1;
    return v * it->second;
}

uint32_t Be32(const unsigned char* p) {
    // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit. The bytes 0, 0, 1, 0 give 256.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

SvgRoot ReadSvgRoot(const std::string& text, const std::string& rel) {
    // Skip the prolog (declaration, comments, doctype) to the first element.
    size_t pos = 0;
    while (true) {
        pos = text.find('<', pos);
        if (pos == std::string::npos) throw DataError(rel, "byte 0", "not an SVG file: no <svg> element");
        // Tested before "<!", which a comment also begins with: taken as a declaration, it would
        // end at the first '>' inside it.
        if (text.compare(pos, 4, "<!--") == 0) {
            size_t end = text.find("-->", pos + 4);
            if (end == std::string::npos) throw DataError(rel, BytePlace(pos), "unterminated comment");
            pos = end + 3;
        } else if (text.compare(pos, 2, "<?") == 0 || text.compare(pos, 2, "<!") == 0) {
            size_t end = text.find('>', pos);
            if (end == std::string::npos) throw DataError(rel, BytePlace(pos), "unterminated declaration");
            pos = end + 1;
        } else {
            break;
        }
    }
    const size_t tagStart = pos;
    // When the text ends within the name, npos is carried into pos, the attribute loop is skipped
    // and the element is reported as unterminated.
    size_t nameEnd = text.find_first_of(" \t\r\n/>", pos + 1);
    std::string tag = text.substr(pos + 1, nameEnd == std::string::npos ? std::string::npos : nameEnd - pos - 1);
    // A namespace prefix is allowed, as in <s:svg>, but it must not be empty: ":svg" alone is 4
    // long and is refused.
    if (tag != "svg" && !(tag.size() > 4 && tag.compare(tag.size() - 4, 4, ":svg") == 0))
        throw DataError(rel, BytePlace(tagStart), "not an SVG file: the first element is <" + tag + ">");

    SvgRoot root;
    root.start = tagStart;
    auto& attrs = root.attrs;
    pos = nameEnd;
    while (pos != std::string::npos && pos < text.size()) {
        pos = text.find_first_not_of(" \t\r\n", pos);
        if (pos == std::string::npos) break;
        if (text[pos] == '>' || text[pos] == '/') break;
        size_t eq = text.find_first_of("= \t\r\n>", pos);
        if (eq == std::string::npos) break;
        std::string name = text.substr(pos, eq - pos);
        size_t at = pos;
        pos = text.find_first_not_of(" \t\r\n", eq);
        if (pos == std::string::npos || text[pos] != '=') continue;  // attribute without a value
        pos = text.find_first_not_of(" \t\r\n", pos + 1);
        if (pos == std::string::npos || (text[pos] != '"' && text[pos] != '\''))
            throw DataError(rel, BytePlace(at), "attribute '" + name + "' has no quoted value");
        char quote = text[pos];
        // Only the quote that opened the value closes it, so the value may hold '>', '/' or the
        // other kind of quote.
        size_t close = text.find(quote, pos + 1);
        if (close == std::string::npos) throw DataError(rel, BytePlace(at), "unterminated attribute '" + name + "'");
        // The offset is that of the name, not of the value. A repeated attribute replaces the
        // earlier one.
        attrs[name] = {text.substr(pos + 1, close - pos - 1), at};
        pos = close + 1;
    }
    if (pos == std::string::npos || pos >= text.size())
        throw DataError(rel, BytePlace(tagStart), "unterminated <svg> element");
    root.closed = text[pos] == '/';
    root.bodyStart = text.find('>', pos);
    // npos must stay npos: adding 1 would wrap it to 0, which reads as a valid start.
    if (root.bodyStart != std::string::npos) ++root.bodyStart;
    return root;
}

bool SvgLengthInPixels(const std::string& text, double& pixels) {
    pixels = SvgLength(text);
    // `pixels` is written even when the answer is false, and then is no usable length.
    return pixels >= 0;
}

void ReadSvgSize(const std::string& text, const std::string& rel, int& width, int& height) {
    const SvgRoot root = ReadSvgRoot(text, rel);
    const auto& attrs = root.attrs;
    const size_t tagStart = root.start;
    auto toPixels = [&](double v, size_t at, const std::string& what) {
        // Written as !(v > 0) so that NaN, which stod accepts, is refused too. The upper limit
        // keeps the rounded value well within an int.
        if (!(v > 0) || v > 1e6) throw DataError(rel, BytePlace(at), what + " must be a positive size");
        // Rounds to the nearest pixel but never down to nothing: 46.5 becomes 47, and 0.3 becomes
        // 1.
        return std::max(1, static_cast<int>(std::lround(v)));
    };
    // A viewBox decides alone, and width and height are then not even checked. "0,0,46,32" is read
    // as four numbers, of which the last two give 46 by 32.
    if (auto vb = attrs.find("viewBox"); vb != attrs.end()) {
        std::string list = vb->second.first;
        std::replace(list.begin(), list.end(), ',', ' ');
        std::istringstream in(list);
        double v[4];
        for (double& x : v)
            if (!(in >> x)) throw DataError(rel, BytePlace(vb->second.second), "viewBox needs four numbers");
        width = toPixels(v[2], vb->second.second, "the viewBox width");
        height = toPixels(v[3], vb->second.second, "the viewBox height");
        return;
    }
    auto w = attrs.find("width"), h = attrs.find("height");
    if (w == attrs.end() || h == attrs.end())
        throw DataError(rel, BytePlace(tagStart), "<svg> has neither a viewBox nor both width and height");
    double wv = SvgLength(w->second.first), hv = SvgLength(h->second.first);
    // Relative sizes such as "100%" end here, as their unit is not in the table.
    if (wv < 0) throw DataError(rel, BytePlace(w->second.second), "width '" + w->second.first + "' is not a length");
    if (hv < 0) throw DataError(rel, BytePlace(h->second.second), "height '" + h->second.first + "' is not a length");
    width = toPixels(wv, w->second.second, "the width");
    height = toPixels(hv, h->second.second, "the height");
}

void ReadPngSize(const std::string& data, const std::string& rel, int& width, int& height) {
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < 8 || std::memcmp(p, kSig, 8) != 0) throw DataError(rel, "byte 0", "not a PNG file");
    // The signature takes bytes 0 to 7, the chunk's length 8 to 11 and its type 12 to 15; width
    // and height follow at 16 and 20. The size test comes first so that none of these reads passes
    // the end of the data.
    if (data.size() < 24 || std::memcmp(p + 12, "IHDR", 4) != 0)
        throw DataError(rel, "byte 8", "the first chunk is not IHDR");
    uint32_t w = Be32(p + 16), h = Be32(p + 20);
    // 0x7fffffff is the largest value that survives the casts to int below.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu)
        throw DataError(rel, "byte 16", "bad image size " + std::to_string(w) + "x" + std::to_string(h));
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

}  // namespace sf
