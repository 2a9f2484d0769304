// A big SVG rasterised in bands joins into the picture rasterised whole, and a
// document whose bands might not is left to be rasterised whole.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "platform/render/svg_bands.h"
#include "support/game_process.h"

using namespace sf;
namespace fs = std::filesystem;

namespace {

SDL_Surface* Whole(const std::string& text, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return s;
}

// How two pictures of one size and format differ: the biggest difference of one
// channel, and the share of pixels off by more than 2.
struct Difference {
    int worst = 0;
    double offShare = 0;
};
Difference Compare(SDL_Surface* a, SDL_Surface* b) {
    Difference d;
    int64_t off = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const Uint8*>(a->pixels) + static_cast<size_t>(y) * static_cast<size_t>(a->pitch);
        const auto* rb = static_cast<const Uint8*>(b->pixels) + static_cast<size_t>(y) * static_cast<size_t>(b->pitch);
        for (int x = 0; x < a->w; ++x) {
            int pixel = 0;
            for (int k = 0; k < 4; ++k) pixel = std::max(pixel, std::abs(ra[4 * x + k] - rb[4 * x + k]));
            d.worst = std::max(d.worst, pixel);
            off += pixel > 2;
        }
    }
    d.offShare = static_cast<double>(off) / (static_cast<double>(a->w) * a->h);
    return d;
}

TEST(SvgBands, BandsJoinIntoThePictureRasterisedWhole) {
    struct Case {
        const char* file;  // under assets/Sprites
        int width, height, bands;
    };
    const Case cases[] = {
        {"Title/SplashBack", 640, 360, 4},
        {"Title/SplashBack", 1280, 720, 7},
        {"Title/SplashBack", 333, 500, 3},  // the width decides, and rounds up
        {"Title/Logo", 820, 246, 4},
        {"Title/Logo", 411, 123, 2},
        {"Backdrops/Map0/Sky", 960, 456, 8},
        {"Backdrops/Map0/Near", 960, 96, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                     std::to_string(c.bands));
        const std::string text = support::ReadFile(fs::path(SLINGFALL_ASSETS_DIR) / "Sprites" / (std::string(c.file) + ".svg"));
        SDL_Surface* whole = Whole(text, c.width, c.height);
        SDL_Surface* banded = RasteriseSvgInBands(text, c.width, c.height, c.bands);
        ASSERT_NE(whole, nullptr) << SDL_GetError();
        ASSERT_NE(banded, nullptr);
        EXPECT_EQ(banded->w, whole->w);
        EXPECT_EQ(banded->h, whole->h);
        EXPECT_EQ(banded->format->format, whole->format->format);
        // Coordinates moved by a band's rows round a little differently: an edge lying
        // on the rasteriser's sampling grid may move by one sample (a thin stroke's
        // pixel then changes much), which leaves well under a pixel in a thousand off.
        // A band out of place or missing would leave whole rows off.
        if (banded->w == whole->w && banded->h == whole->h) {
            const Difference d = Compare(banded, whole);
            EXPECT_LT(d.offShare, 0.001) << "worst " << d.worst;
        }
        SDL_FreeSurface(whole);
        SDL_FreeSurface(banded);
    }
}

TEST(SvgBands, DocumentsWhoseBandsMightNotJoinAreRasterisedWhole) {
    const std::string body = R"(><rect x="0" y="0" width="10" height="10" fill="red"/></svg>)";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"no viewBox", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10")" + body},
        {"no size", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10")" + body},
        {"other units", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm" viewBox="0 0 10 10")" + body},
        {"a viewBox of another shape", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 20 10")" + body},
        {"a transform on the root",
         R"x(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10" transform="scale(2)")x" + body},
        {"more after the root", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10")" + body + "<x/>"},
        {"an empty root", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10"/>)"},
        {"no SVG", "<html></html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(PlanSvgBands(c.text, 100, 100).has_value());
    }
    // The same document with a size and a viewBox of one shape has a plan.
    EXPECT_TRUE(PlanSvgBands(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10px" height="10" viewBox="5 5 20 20")" + body,
                             100, 100)
                    .has_value());
}

}  // namespace
