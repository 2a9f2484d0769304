// The first picture of a scene needs every image at once. Big SVGs are rasterised on
// worker threads while the rest is drawn, and the picture is the one drawn with every
// image made on the spot; when the overlays hide the whole world, the picture does
// not wait for the world's images, which are waited for once they show.
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <SDL.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include "platform/render/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/render/render_context.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture_cache.h"
#include "support/headless_render.h"
#include "support/temp_dir.h"

using namespace sf;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(SLINGFALL_TEST_FIXTURES) / "render" / "assets";
constexpr double kFrame = 1.0 / 60;
constexpr int kWidth = 320, kHeight = 180;

using Pixels = std::vector<Uint32>;

// 320 x 180 window; the camera's size 1 makes 90 pixels per world unit, so a 100-pixel
// sprite at scale 3 is drawn at 270 x 270: big enough for a worker.
struct FirstPictureTest : ::testing::Test, support::HeadlessRender {
    FirstPictureTest() : HeadlessRender(kWidth, kHeight, {0.2f, 0.3f, 0.4f, 1}) {}
    std::vector<int> overlays;

    void TearDown() override { RemoveOverlays(); }
    Object& AddSprite(const std::string& name, Vec3 position, float scale) {
        Object& o = engine.ActiveScene().CreateObject(name);
        o.SetLocalPosition(position);
        o.SetLocalScale({scale, scale, 1});
        o.AddComponent<SpriteRenderer>().sprite = &SpriteNamed(name);
        return o;
    }
    void AddOverlay(OverlayFn draw) { overlays.push_back(Render::AddOverlay(0, std::move(draw))); }
    void RemoveOverlays() {
        for (int id : overlays) Render::RemoveOverlay(id);
        overlays.clear();
    }

    Pixels Read() {
        Pixels p(static_cast<size_t>(kWidth) * kHeight);
        EXPECT_EQ(SDL_RenderReadPixels(render->Sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, p.data(), kWidth * 4), 0)
            << SDL_GetError();
        return p;
    }
    // The picture the next frame draws.
    Pixels Drawn() {
        engine.Frame(kFrame);
        return Read();
    }
    // The picture drawn from an empty cache with every image made on the spot.
    Pixels Reference() {
        render->Textures().Clear();
        render->RenderFrame();
        return Read();
    }
};

TEST_F(FirstPictureTest, BigImagesAreMadeOnWorkersAndThePictureIsTheSame) {
    AddSprite("Red", {0, 0.7f, 0}, 0.5f);  // small and first: made on the spot
    AddSprite("Quadrants", {-1, 0, 0}, 3);
    AddSprite("Green", {1, 0, 0}, 3);
    AddSprite("Blue", {0, -0.6f, 0}, 0.5f);  // small, after a big one in the same pass
    const Pixels first = Drawn();
    TextureCache& cache = render->Textures();
    EXPECT_EQ(cache.Rasterisations(), 4);
    EXPECT_EQ(cache.BackgroundRasterisations(), 3);
    EXPECT_EQ(render->HiddenWorldPictures(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Drawn(), first) << "frame " << i + 2;
    EXPECT_EQ(cache.Rasterisations(), 4);  // each image once
    EXPECT_EQ(Reference(), first);
}

// An opaque image over the whole screen is known to hide the world as it is drawn: once
// the overlays' images are made (the first pass lacks them), one more pass finishes the
// picture. Anything else that may hide it is found out by drawing the overlays over a
// black and over a white screen.
TEST_F(FirstPictureTest, OnlyOverlaysThatHideTheWholeWorldSkipWaitingForIt) {
    const Sprite& white = SpriteNamed("White");
    const Rect screen{0, 0, kWidth, kHeight};
    struct Case {
        const char* what;
        OverlayFn draw;
        bool hidden;
        bool known;  // hidden as drawn
    };
    const Case cases[] = {
        {"no overlay", nullptr, false, false},
        {"opaque image over the whole screen",
         [&](RenderContext& ctx) { ctx.DrawSprite(white, screen, {0.9f, 0.6f, 0.1f, 1}); }, true, true},
        {"opaque fills tiling the screen",
         [](RenderContext& ctx) {
             ctx.FillRect({0, 0, kWidth / 2, kHeight}, {1, 0, 0, 1});
             ctx.FillRect({kWidth / 2, 0, kWidth / 2, kHeight}, {0, 1, 0, 1});
         },
         true, false},
        {"translucent image over the whole screen",
         [&](RenderContext& ctx) { ctx.DrawSprite(white, screen, {1, 1, 1, 0.5f}); }, false, false},
        {"opaque image over half the screen",
         [&](RenderContext& ctx) { ctx.DrawSprite(white, {0, 0, kWidth / 2, kHeight}); }, false, false},
        {"opaque image but for one pixel row",
         [&](RenderContext& ctx) { ctx.DrawSprite(white, {0, 1, kWidth, kHeight - 1}); }, false, false},
        {"image with a hole over the whole screen",
         [&](RenderContext& ctx) { ctx.DrawSprite(SpriteNamed("Ring"), screen); }, false, false},
        {"opaque image over the whole screen, clipped to half of it",
         [&](RenderContext& ctx) {
             ctx.SetClip({0, 0, kWidth / 2, kHeight});
             ctx.DrawSprite(white, screen);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScene();
        render->Textures().Clear();
        AddSprite("Quadrants", {-0.5f, 0, 0}, 3);
        int passes = 0;
        if (c.draw)
            AddOverlay([&](RenderContext& ctx) {
                if (!ctx.Signing()) ++passes;
                c.draw(ctx);
            });
        const int64_t before = render->HiddenWorldPictures();
        const Pixels first = Drawn();
        EXPECT_EQ(render->HiddenWorldPictures() - before, c.hidden ? 1 : 0);
        if (c.known) {
            EXPECT_EQ(passes, 2);
        } else if (c.draw) {
            EXPECT_GE(passes, 3);
        }
        EXPECT_EQ(Reference(), first);
        RemoveOverlays();
    }
}

TEST_F(FirstPictureTest, AWorldImageStillBeingMadeIsWaitedForOnceItShows) {
    AddSprite("Quadrants", {-1, 0, 0}, 3);
    AddSprite("Green", {1, 0, 0}, 3);
    AddOverlay([](RenderContext& ctx) { ctx.FillRect({0, 0, kWidth, kHeight}, {0, 0, 0, 1}); });
    Drawn();
    ASSERT_EQ(render->HiddenWorldPictures(), 1);
    RemoveOverlays();
    // Straight away, whether or not the workers are done with the world.
    render->RenderFrame();
    const Pixels shown = Read();
    EXPECT_EQ(Drawn(), shown);
    EXPECT_EQ(render->Textures().Rasterisations(), 2);
    EXPECT_EQ(Reference(), shown);
}

TEST_F(FirstPictureTest, ABigSvgThatCannotBeRasterisedIsLoggedOnceAndDrawsNothing) {
    // Its size was read, then the file went.
    const support::TempDir temp("slingfall-first-picture");
    const fs::path dir = temp.Path();
    fs::create_directories(dir / "Sprites");
    fs::copy_file(kAssets / "Sprites" / "Green.svg", dir / "Sprites" / "Green.svg");
    fs::copy_file(kAssets / "Sprites" / "Quadrants.svg", dir / "Sprites" / "Gone.svg");
    Resources::SetRoot(dir);
    AddSprite("Gone", {-1, 0, 0}, 3);
    AddSprite("Green", {1, 0, 0}, 3);
    fs::remove(dir / "Sprites" / "Gone.svg");
    std::vector<std::string> errors;
    auto old = Log::SetListener([&](LogLevel l, const std::string& t) {
        if (l == LogLevel::Error) errors.push_back(t);
    });
    Pixels last;
    for (int i = 0; i < 5; ++i) last = Drawn();
    Log::SetListener(old);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], testing::HasSubstr("Sprites/Gone.svg: cannot be drawn"));
    EXPECT_EQ(render->Textures().BackgroundRasterisations(), 2);
    old = Log::SetListener([](LogLevel, const std::string&) {});
    const Pixels reference = Reference();
    Log::SetListener(old);
    EXPECT_EQ(reference, last);
    fs::remove_all(dir);
}

// Drawn at 360 x 360, an image is big enough to be made in bands on the workers: the
// bands join into the picture made whole on the spot but for edge pixels that the
// rasteriser's sampling rounds a little differently, and a body that does not parse
// is as broken in bands as whole.
TEST_F(FirstPictureTest, ABigImageMadeInBandsIsThePictureMadeWhole) {
    struct Case {
        const char* sprite;
        bool broken;
    };
    // A whole document (its root closed) with a body that does not parse.
    const support::TempDir temp("slingfall-first-picture");
    const fs::path dir = temp.Path();
    fs::copy(kAssets, dir, fs::copy_options::recursive);
    std::ofstream(dir / "Sprites" / "Garbled.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">\n"
           "<rect x=\"0\" <<<< not svg at all &&&\n</svg>\n";
    Resources::SetRoot(dir);
    for (const Case c : {Case{"Quadrants", false}, Case{"Ring", false}, Case{"Garbled", true}}) {
        SCOPED_TRACE(c.sprite);
        ClearScene();
        render->Textures().Clear();
        AddSprite(c.sprite, {0, 0, 0}, 4);
        AddSprite("Red", {1.3f, 0.7f, 0}, 0.5f);
        std::vector<std::string> errors;
        auto old = Log::SetListener([&](LogLevel l, const std::string& t) {
            if (l == LogLevel::Error) errors.push_back(t);
        });
        const int64_t banded = render->Textures().BandedRasterisations();
        const Pixels first = Drawn();
        Log::SetListener(old);
        EXPECT_EQ(render->Textures().BandedRasterisations(), banded + 1);
        if (c.broken) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_THAT(errors[0], testing::HasSubstr("Sprites/Garbled.svg: cannot be drawn"));
        } else {
            EXPECT_TRUE(errors.empty());
        }
        old = Log::SetListener([](LogLevel, const std::string&) {});
        const Pixels reference = Reference();
        Log::SetListener(old);
        size_t off = 0;
        for (size_t i = 0; i < first.size(); ++i) {
            int worst = 0;
            for (int k = 0; k < 32; k += 8)
                worst = std::max(worst, std::abs(int((first[i] >> k) & 0xff) - int((reference[i] >> k) & 0xff)));
            off += worst > 2;
        }
        EXPECT_LT(off, first.size() / 1000) << off << " pixels off";
    }
}

}  // namespace
