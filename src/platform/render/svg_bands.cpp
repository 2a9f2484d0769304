/*
 * Cuts an SVG document into horizontal strips that are rasterised apart and copied into one
 * picture. PlanSvgBands refuses documents it cannot split and otherwise keeps the scale and the
 * pieces of text that SvgBand wraps anew for a range of rows. RasteriseBand hands that text to
 * SDL_image. BandRows settles which rows a strip draws and which it owns; drawing and joining must
 * use the same height and band count, or the strips would not line up.
 */
#include "platform/render/svg_bands.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>
#include "platform/data/data_error.h"
#include "platform/data/image_header.h"

namespace sf {

namespace {

// A plain number of pixels ("1920", "1920px"); false for other units or none.
bool PlainPixels(const std::string& text, double& v) {
    std::string t = text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    // A bare "px" keeps its letters and is refused by the loop below, as are "50%", "10em" and
    // "1e3".
    if (t.size() > 2 && t.compare(t.size() - 2, 2, "px") == 0) t.resize(t.size() - 2);
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ' ')) return false;
    return SvgLengthInPixels(t, v) && v > 0;
}

std::string Number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

}  // namespace

std::optional<SvgBands> PlanSvgBands(const std::string& text, int width, int height) {
    SvgRoot root;
    try {
        root = ReadSvgRoot(text, "");
    } catch (const DataError&) {
        // A root that cannot be read only rules out bands here; the error goes no further.
        return std::nullopt;
    }
    if (root.closed || root.bodyStart == std::string::npos) return std::nullopt;
    const auto attr = [&](const char* name) -> const std::string* {
        auto it = root.attrs.find(name);
        return it == root.attrs.end() ? nullptr : &it->second.first;
    };
    const std::string *w = attr("width"), *h = attr("height"), *vb = attr("viewBox");
    if (!w || !h || !vb || attr("transform")) return std::nullopt;
    double pw = 0, ph = 0;
    if (!PlainPixels(*w, pw) || !PlainPixels(*h, ph)) return std::nullopt;
    std::string list = *vb;
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream in(list);
    double v[4];
    for (double& x : v)
        if (!(in >> x)) return std::nullopt;
    if (!(v[2] > 0 && v[3] > 0)) return std::nullopt;
    // Of the same shape, the viewBox fills the picture whatever its alignment says.
    if (std::fabs(v[2] * ph - v[3] * pw) > 1e-9 * v[2] * ph) return std::nullopt;

    // The rest of the document after the root's closing tag must be nothing but space.
    const size_t close = text.rfind("</");
    // The last closing tag has to lie after the root's opening, or the length of the body taken
    // below would wrap round.
    if (close == std::string::npos || close < root.bodyStart) return std::nullopt;
    size_t end = close + 2;
    while (end < text.size() && text[end] != '>') ++end;
    const std::string closing = text.substr(close + 2, end - close - 2);
    // The name is compared as written, so even a space before the closing bracket refuses the
    // document.
    if (closing != "svg" && !(closing.size() > 4 && closing.compare(closing.size() - 4, 4, ":svg") == 0))
        return std::nullopt;
    for (size_t i = end + 1; i < text.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i]))) return std::nullopt;

    // The picture SDL_image makes: the document's size scaled, in floats, to fit the
    // size asked, rounded up.
    const float fw = static_cast<float>(pw), fh = static_cast<float>(ph);
    // The smaller ratio keeps the shape: a 100x33 document asked for at 50x50 gets scale 0.5 and
    // comes out 50x17, the 16.5 rows rounded up.
    const float scale = std::min(static_cast<float>(width) / fw, static_cast<float>(height) / fh);
    SvgBands plan;
    plan.width = static_cast<int>(std::ceil(fw * scale));
    plan.height = static_cast<int>(std::ceil(fh * scale));
    if (plan.width <= 0 || plan.height <= 0) return std::nullopt;
    // Two steps in one, viewBox units to document pixels to picture pixels: a width of 100 over a
    // viewBox 200 wide, scaled by 4, gives 2 pixels a unit.
    plan.scale = pw / v[2] * scale;
    plan.originX = v[0];
    plan.originY = v[1];
    plan.head = text.substr(0, root.start);
    // The root's own attributes but its size, as written.
    std::string attrs;
    for (const auto& [name, value] : root.attrs) {
        // SvgBand writes its own size and viewBox, and an attribute given twice is not well-formed
        // XML. Its viewBox always has the band's shape, so no alignment is needed.
        if (name == "width" || name == "height" || name == "viewBox" || name == "preserveAspectRatio") continue;
        attrs += " " + name + "=\"" + value.first + "\"";
    }
    plan.rootAttrs = attrs;
    plan.body = text.substr(root.bodyStart, close - root.bodyStart);
    return plan;
}

std::string SvgBand(const SvgBands& plan, int y, int rows) {
    const double k = plan.scale;
    std::string out;
    out.reserve(plan.head.size() + plan.body.size() + 256);
    out += plan.head;
    out += "<svg" + plan.rootAttrs + " width=\"" + std::to_string(plan.width) + "\" height=\"" + std::to_string(rows) +
           "\" viewBox=\"0 0 " + std::to_string(plan.width) + " " + std::to_string(rows) + "\">";
    // Moves the viewBox's corner to (0, 0) and then the drawing up by y pixels. With scale 2,
    // originY 10 and y 100 the vertical shift is -120, so unit 60 lands on the band's row 0.
    out += "<g transform=\"matrix(" + Number(k) + " 0 0 " + Number(k) + " " + Number(-plan.originX * k) + " " +
           Number(-plan.originY * k - y) + ")\">";
    out += plan.body;
    out += "</g></svg>\n";
    return out;
}

// Each band ends where the next begins, as both come from the same rounded-down division, done in
// 64 bits against overflow. Ten rows in 3 bands: own rows 0-2, 3-5 and 6-9, drawn rows 0-3, 2-6
// and 5-9.
BandRows::BandRows(int height, int bands, int i) {
    first = static_cast<int>(static_cast<int64_t>(height) * i / bands);
    count = static_cast<int>(static_cast<int64_t>(height) * (i + 1) / bands) - first;
    drawnFirst = i > 0 ? first - 1 : first;
    drawn = first + count + (i + 1 < bands ? 1 : 0) - drawnFirst;
}

SDL_Surface* JoinBands(const SvgBands& plan, SDL_Surface* const* bands, int count) {
    SDL_Surface* whole = nullptr;
    bool ok = count > 0 && bands[0];
    for (int i = 0; ok && i < count; ++i) {
        const BandRows rows(plan.height, count, i);
        ok = bands[i] && bands[i]->w == plan.width && bands[i]->h >= rows.drawn &&
             bands[i]->format->format == bands[0]->format->format && bands[i]->format->BytesPerPixel == 4;
    }
    if (ok) whole = SDL_CreateRGBSurfaceWithFormat(0, plan.width, plan.height, 32, bands[0]->format->format);
    for (int i = 0; whole && i < count; ++i) {
        const BandRows rows(plan.height, count, i);
        // Copied a row at a time, since either surface's pitch may be more than its pixels take.
        const size_t line = static_cast<size_t>(plan.width) * 4;
        for (int r = 0; r < rows.count; ++r) {
            // Skips the extra row drawn above: 0 for the first band, 1 for the others.
            const int from = rows.first - rows.drawnFirst + r;
            std::memcpy(static_cast<Uint8*>(whole->pixels) + static_cast<size_t>(rows.first + r) * static_cast<size_t>(whole->pitch),
                        static_cast<const Uint8*>(bands[i]->pixels) + static_cast<size_t>(from) * static_cast<size_t>(bands[i]->pitch),
                        line);
        }
    }
    // The bands are freed on failure too, so the caller must not touch them after this call.
    for (int i = 0; i < count; ++i)
        if (bands[i]) SDL_FreeSurface(bands[i]);
    return whole;
}

SDL_Surface* RasteriseBand(const SvgBands& plan, const BandRows& rows) {
    const std::string text = SvgBand(plan, rows.drawnFirst, rows.drawn);
    SDL_Surface* part = nullptr;
    // SDL reads the text in place without copying it, so it has to outlive the stream.
    if (SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()))) {
        part = IMG_LoadSizedSVG_RW(rw, plan.width, rows.drawn);
        SDL_RWclose(rw);
    }
    return part;
}

SDL_Surface* RasteriseSvgInBands(const std::string& text, int width, int height, int bands) {
    const std::optional<SvgBands> plan = PlanSvgBands(text, width, height);
    // More bands than rows would leave some band with no rows of its own.
    if (!plan || bands < 1 || bands > plan->height) return nullptr;
    std::vector<SDL_Surface*> parts(static_cast<size_t>(bands), nullptr);
    // A band that fails stays nullptr in the list; JoinBands then returns nullptr and frees the
    // rest.
    for (int i = 0; i < bands; ++i) parts[static_cast<size_t>(i)] = RasteriseBand(*plan, BandRows(plan->height, bands, i));
    return JoinBands(*plan, parts.data(), bands);
}

}  // namespace sf
