#pragma once
// A big SVG rasterised in horizontal bands at once, one a thread, that join into the
// picture rasterised whole: each band is the whole document with its root sized to
// the band's rows and its drawing moved up by the rows above them. Every band pays
// for reading the document again, so only big pictures are worth it.
#include <optional>
#include <string>

struct SDL_Surface;

namespace sf {

struct SvgBands {
    int width = 0, height = 0;  // of the whole picture, as SDL_image makes it for the size asked
    double scale = 0;           // viewBox units to pixels
    double originX = 0, originY = 0;  // the viewBox's corner
    std::string head;       // the text before the root element
    std::string rootAttrs;  // the root's attributes but its size, as written
    std::string body;       // what the root holds
};

// The plan for rasterising `text` at about width x height pixels in bands; nullopt
// for a document whose bands might not join into the same picture (no viewBox, one
// of another shape than the width and height, lengths in other units, a transform on
// the root), which is rasterised whole.
std::optional<SvgBands> PlanSvgBands(const std::string& text, int width, int height);
// The document of rows [y, y + rows) of the picture; rasterised at plan.width x rows,
// it gives those rows.
std::string SvgBand(const SvgBands& plan, int y, int rows);
// Rasterises `text` as IMG_LoadSizedSVG_RW does, in `bands` bands one after another
// (for tests and tools: the texture cache makes them on its threads), joined into one
// surface; nullptr when a band cannot be made.
SDL_Surface* RasteriseSvgInBands(const std::string& text, int width, int height, int bands);
// The rows of band `i` of `bands` over a picture `height` rows high.
struct BandRows {
    int first = 0, count = 0;  // the band's own rows: [first, first + count)
    // Drawn with a row more on each side where it meets another band, as the
    // rasteriser gives a picture's first and last rows less of what lies beyond them:
    // [drawnFirst, drawnFirst + drawn).
    int drawnFirst = 0, drawn = 0;
    BandRows(int height, int bands, int i);
};
// The band's drawn rows rasterised, plan.width wide; nullptr (SDL's error set) when
// SDL_image makes none.
SDL_Surface* RasteriseBand(const SvgBands& plan, const BandRows& rows);
// A surface of the picture's size joining the bands (freed here), in order; nullptr
// when one is missing or of another width or format.
SDL_Surface* JoinBands(const SvgBands& plan, SDL_Surface* const* bands, int count);

}  // namespace sf
