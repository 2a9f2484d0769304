// Drawing: where sprites land (pivot, ppu, transform, flips) and in which order,
// lines, colours, overlays, the texture cache, broken images, window resizing and
// screenshots. Pictures are read back from the headless software renderer.
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/render/camera.h"
#include "platform/data/data_error.h"
#include "platform/core/engine.h"
#include "platform/services/input.h"
#include "platform/render/line_renderer.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/render/render_context.h"
#include "platform/data/resources.h"
#include "platform/app/runner.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/ui_soft_screen.h"
#include "support/headless_render.h"
#include "support/temp_dir.h"

using namespace sf;
namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60;

struct Rgb {
    int r = 0, g = 0, b = 0;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }
bool Close(Rgb a, Rgb b, int tol = 40) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kBlack{0, 0, 0};
const Color kBackground{0.2f, 0.2f, 0.2f, 1};
const Rgb kBg{51, 51, 51};

Rgb PixelOf(SDL_Surface* s, int x, int y) {
    SDL_Color c{};
    Uint32 px = 0;
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    std::memcpy(&px, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_GetRGB(px, s->format, &c.r, &c.g, &c.b);
    return {c.r, c.g, c.b};
}

// How many pixels of the window two pictures of it differ in.
int Differing(SDL_Surface* a, SDL_Surface* b) {
    int n = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x)
            if (!Close(PixelOf(a, x, y), PixelOf(b, x, y), 0)) ++n;
    return n;
}

// 160 x 90 window; the camera's size 1 makes 45 pixels per world unit.
struct RenderTest : ::testing::Test, support::HeadlessRender {
    RenderTest() : HeadlessRender(160, 90, kBackground) {}

    SpriteRenderer& AddSprite(const std::string& name, Vec3 pos, Object* parent = nullptr) {
        Object& o = engine.ActiveScene().CreateObject(name, parent);
        o.SetLocalPosition(pos);
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = &SpriteNamed(name);
        return sr;
    }
    // The picture as drawn, after `frames` more frames.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> Picture(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
        std::string error;
        SDL_Surface* s = render->Capture(error);
        EXPECT_NE(s, nullptr) << error;
        return {s, SDL_FreeSurface};
    }
    // The window pixel showing a world point.
    SDL_Point PixelAt(Vec2 world) {
        const Vec3 s = camera->GetComponent<Camera>()->WorldToScreenPoint({world.x, world.y, 0});
        return {static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(90 - s.y))};
    }
    Rgb ColourAt(SDL_Surface* s, Vec2 world) {
        SDL_Point p = PixelAt(world);
        EXPECT_TRUE(p.x >= 0 && p.x < s->w && p.y >= 0 && p.y < s->h) << world.x << "," << world.y;
        return PixelOf(s, std::clamp(p.x, 0, s->w - 1), std::clamp(p.y, 0, s->h - 1));
    }
};

// ---- where a sprite lands ----

struct BoundsCase {
    const char* name;
    Vec2 pivot;
    float ppu;
    Vec3 position;
    float rotation;
    Vec3 scale;
    bool flipX;
    Vec2 centre, size;
};

TEST_F(RenderTest, SpriteWorldBoundsFollowPivotPpuAndTransform) {
    Sprite s;  // 200 x 100 pixels
    s.width = 200;
    s.height = 100;
    const float r45 = 3.0f / std::sqrt(2.0f);
    const std::vector<BoundsCase> cases = {
        {"centred", {0.5f, 0.5f}, 100, {1, 2}, 0, {1, 1, 1}, false, {1, 2}, {2, 1}},
        {"bottom pivot", {0.5f, 0}, 100, {1, 2}, 0, {1, 1, 1}, false, {1, 2.5f}, {2, 1}},
        {"corner pivot, 50 ppu", {0, 0}, 50, {1, 2}, 0, {1, 1, 1}, false, {3, 3}, {4, 2}},
        {"scaled", {0.5f, 0.5f}, 100, {1, 2}, 0, {2, 0.5f, 1}, false, {1, 2}, {4, 0.5f}},
        {"mirrored by scale", {0, 0}, 100, {1, 2}, 0, {-1, 1, 1}, false, {0, 2.5f}, {2, 1}},
        {"mirrored by flipX", {0, 0}, 100, {1, 2}, 0, {1, 1, 1}, true, {0, 2.5f}, {2, 1}},
        {"quarter turn", {0.5f, 0.5f}, 100, {1, 2}, 90, {1, 1, 1}, false, {1, 2}, {1, 2}},
        {"quarter turn, corner pivot", {0, 0}, 100, {1, 2}, 90, {1, 1, 1}, false, {0.5f, 3}, {1, 2}},
        {"eighth turn", {0.5f, 0.5f}, 100, {0, 0}, 45, {1, 1, 1}, false, {0, 0}, {r45, r45}},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.pivot = c.pivot;
        s.ppu = c.ppu;
        Object& o = engine.ActiveScene().CreateObject(c.name);
        o.SetPosition(c.position);
        o.SetRotation(c.rotation);
        o.SetLocalScale(c.scale);
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = &s;
        sr.flipX = c.flipX;
        const Bounds b = sr.WorldBounds();
        EXPECT_NEAR(b.center.x, c.centre.x, 1e-4f);
        EXPECT_NEAR(b.center.y, c.centre.y, 1e-4f);
        EXPECT_NEAR(b.size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(b.size.y, c.size.y, 1e-4f);
    }
}

TEST_F(RenderTest, BoundsIncludeTheParentsScaleAndNeedNoLiveScene) {
    Sprite s;
    s.width = 200;
    s.height = 100;
    Object& parent = engine.ActiveScene().CreateObject("Parent");
    parent.SetPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 1});
    Object& child = engine.ActiveScene().CreateObject("Child", &parent);
    child.SetLocalPosition({1, 0, 0});
    auto& sr = child.AddComponent<SpriteRenderer>();
    sr.sprite = &s;
    EXPECT_NEAR(sr.WorldBounds().center.x, 12, 1e-4f);
    EXPECT_NEAR(sr.WorldBounds().size.x, 4, 1e-4f);
    EXPECT_NEAR(sr.WorldBounds().size.y, 2, 1e-4f);

    // A template's sprite (the bird width the game measures) is never woken or drawn.
    Object& t = Resources::TemplateScene().CreateObject("Template");
    t.SetLocalScale({0.5f, 0.5f, 1});
    auto& ts = t.AddComponent<SpriteRenderer>();
    ts.sprite = &s;
    EXPECT_NEAR(ts.WorldBounds().size.x, 1, 1e-4f);
    Resources::TemplateScene().Destroy(&t);

    sr.sprite = nullptr;
    EXPECT_EQ(sr.WorldBounds().size, (Vec2{0, 0}));
    EXPECT_NEAR(sr.WorldBounds().center.x, 12, 1e-4f);
}

struct OrientationCase {
    const char* name;
    float rotation;
    Vec3 scale;
    bool flipX, flipY;
    Vec3 parentScale;  // with a rotation: sheared
};

// The four coloured quarters of the image must show where the transform puts them:
// catches a wrong angle sign, a lost mirror or a swapped axis in every draw path.
TEST_F(RenderTest, QuartersOfTheImageLandWhereTheTransformPutsThem) {
    const std::vector<OrientationCase> cases = {
        {"plain", 0, {1, 1, 1}, false, false, {1, 1, 1}},
        {"flipX", 0, {1, 1, 1}, true, false, {1, 1, 1}},
        {"flipY", 0, {1, 1, 1}, false, true, {1, 1, 1}},
        {"both flips", 0, {1, 1, 1}, true, true, {1, 1, 1}},
        {"negative x scale", 0, {-1, 1, 1}, false, false, {1, 1, 1}},
        {"stretched", 0, {1.3f, 0.8f, 1}, false, false, {1, 1, 1}},
        {"quarter turn", 90, {1, 1, 1}, false, false, {1, 1, 1}},
        {"half turn", 180, {1, 1, 1}, false, false, {1, 1, 1}},
        {"turned back 30", -30, {1, 1, 1}, false, false, {1, 1, 1}},
        {"turned and mirrored", 30, {-1, 1, 1}, false, false, {1, 1, 1}},
        {"turned and flipped", 30, {1, 1, 1}, false, true, {1, 1, 1}},
        {"sheared", 30, {1, 1, 1}, false, false, {1.5f, 0.8f, 1}},
    };
    // Image quarters about the centre, in the sprite's local space (1 unit wide).
    struct Quarter { Vec2 local; Rgb colour; };
    const Quarter quarters[4] = {{{-0.25f, 0.25f}, kRed}, {{0.25f, 0.25f}, kGreen},
                                 {{-0.25f, -0.25f}, kBlue}, {{0.25f, -0.25f}, kYellow}};
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& parent = engine.ActiveScene().CreateObject("Parent");
        parent.SetLocalScale(c.parentScale);
        SpriteRenderer& sr = AddSprite("Quadrants", {0, 0, 0}, &parent);
        sr.flipX = c.flipX;
        sr.flipY = c.flipY;
        sr.GetObject().SetLocalRotation(c.rotation);
        sr.GetObject().SetLocalScale(c.scale);
        auto pic = Picture();
        for (const Quarter& q : quarters) {
            const Vec2 local{c.flipX ? -q.local.x : q.local.x, c.flipY ? -q.local.y : q.local.y};
            const Vec2 world = sr.GetObject().TransformPoint({local.x, local.y, 0}).xy();
            const Rgb got = ColourAt(pic.get(), world);
            EXPECT_TRUE(Close(got, q.colour)) << "quarter at " << q.local.x << "," << q.local.y << " shows " << got
                                              << ", expected " << q.colour;
        }
        EXPECT_TRUE(Close(ColourAt(pic.get(), {1.6f, 0.9f}), kBg));  // outside the sprite
        ClearScene();
    }
}

TEST_F(RenderTest, PivotAndPixelsPerUnitPlaceAndSizeTheSprite) {
    // Magenta.png is 8 x 8 pixels at 8 ppu (one unit) with its pivot at the centre.
    SpriteRenderer& sr = AddSprite("Magenta", {-1, 0, 0});
    auto pic = Picture();
    const Rgb magenta{255, 0, 255};
    EXPECT_TRUE(Close(ColourAt(pic.get(), {-1.4f, 0.4f}), magenta));
    EXPECT_TRUE(Close(ColourAt(pic.get(), {-0.6f, -0.4f}), magenta));
    EXPECT_TRUE(Close(ColourAt(pic.get(), {-0.4f, 0}), kBg));
    EXPECT_TRUE(Close(ColourAt(pic.get(), {-1, 0.6f}), kBg));
    (void)sr;
}

// ---- draw order ----

struct Layering {
    int layer, order;
};
struct SortCase {
    const char* name;
    Layering red, green, blue;  // created in this order
    Rgb top;
};

TEST_F(RenderTest, SortingLayerThenOrderThenCreationDecideWhatIsOnTop) {
    const std::vector<SortCase> cases = {
        {"all equal: the last made", {0, 0}, {0, 0}, {0, 0}, kBlue},
        {"higher order", {0, 5}, {0, 0}, {0, 0}, kRed},
        {"layer beats order", {1, -100}, {0, 50}, {0, 99}, kRed},
        {"tie on order: the later one", {0, 1}, {0, 1}, {0, 0}, kGreen},
        {"backdrop layers", {-10, 0}, {-10, 0}, {-11, 7}, kGreen},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::pair<const char*, Layering> made[3] = {{"Red", c.red}, {"Green", c.green}, {"Blue", c.blue}};
        for (auto& [name, l] : made) {
            SpriteRenderer& sr = AddSprite(name, {0, 0, 0});
            sr.sortingLayer = l.layer;
            sr.sortingOrder = l.order;
        }
        auto pic = Picture();
        EXPECT_TRUE(Close(ColourAt(pic.get(), {0, 0}), c.top)) << ColourAt(pic.get(), {0, 0});
        ClearScene();
    }
}

TEST_F(RenderTest, OrderChangesTakeEffectOnTheNextFrameAndLinesSortWithSprites) {
    SpriteRenderer& red = AddSprite("Red", {0, 0, 0});
    SpriteRenderer& green = AddSprite("Green", {0, 0, 0});
    Object& lineObj = engine.ActiveScene().CreateObject("Line");
    auto& line = lineObj.AddComponent<LineRenderer>();
    line.positions = {{-1, 0, 0}, {1, 0, 0}};
    line.startWidth = line.endWidth = 0.2f;
    line.color = {0, 0, 1, 1};
    line.sortingOrder = -1;
    EXPECT_TRUE(Close(ColourAt(Picture().get(), {0, 0}), kGreen));
    red.sortingOrder = 1;
    EXPECT_TRUE(Close(ColourAt(Picture().get(), {0, 0}), kRed));
    line.sortingOrder = 2;
    EXPECT_TRUE(Close(ColourAt(Picture().get(), {0, 0}), kBlue));
    const std::vector<Renderer*> order = Renderer::InDrawOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &green);
    EXPECT_EQ(order[1], &red);
    EXPECT_EQ(order[2], &line);
}

TEST_F(RenderTest, OnlyActiveEnabledRenderersDraw) {
    SpriteRenderer& red = AddSprite("Red", {0, 0, 0});
    EXPECT_TRUE(Close(ColourAt(Picture().get(), {0, 0}), kRed));
    red.GetObject().SetActive(false);
    EXPECT_TRUE(Close(ColourAt(Picture().get(), {0, 0}), kBg));
    red.GetObject().SetActive(true);
    red.SetEnabled(false);
    EXPECT_TRUE(Close(ColourAt(Picture().get(), {0, 0}), kBg));
    red.SetEnabled(true);
    red.color.a = 0;  // the way pieces hide when they die
    EXPECT_TRUE(Close(ColourAt(Picture().get(), {0, 0}), kBg));
    red.color.a = 1;
    EXPECT_TRUE(Close(ColourAt(Picture().get(), {0, 0}), kRed));
    Destroy(&red.GetObject());
    EXPECT_TRUE(Close(ColourAt(Picture(2).get(), {0, 0}), kBg));
}

// ---- colours and lines ----

TEST_F(RenderTest, ColourMultipliesEachSpriteOnItsOwn) {
    camera->GetComponent<Camera>()->backgroundColor = Color::Black();
    // Three draws of one texture in one frame, each with its own colour.
    AddSprite("White", {-1, 0, 0}).color = {1, 0, 0, 1};
    AddSprite("White", {0, 0, 0}).color = {0, 0, 1, 0.5f};
    AddSprite("White", {1, 0, 0});
    auto pic = Picture();
    EXPECT_TRUE(Close(ColourAt(pic.get(), {-1, 0}), kRed, 2));
    EXPECT_TRUE(Close(ColourAt(pic.get(), {0, 0}), {0, 0, 128}, 3));
    EXPECT_TRUE(Close(ColourAt(pic.get(), {1, 0}), {255, 255, 255}, 2));
}

struct LineCase {
    const char* name;
    Vec2 a, b;
    float startWidth, endWidth;
    Color color, material;
    std::vector<Vec2> inside, outside;
    Rgb expected;
};

TEST_F(RenderTest, LinesAreBandsOfTheirWidthAndColour) {
    const std::vector<LineCase> cases = {
        {"level band", {-0.5f, 0}, {0.5f, 0}, 0.4f, 0.4f, {1, 0, 0, 1}, Color::White(),
         {{0, 0.15f}, {0, -0.15f}, {-0.45f, 0}}, {{0, 0.3f}, {0.7f, 0}, {-0.7f, 0}}, kRed},
        {"tapered", {-0.8f, 0}, {0.8f, 0}, 0.8f, 0, Color::White(), {0, 1, 0, 1},
         {{-0.6f, 0.3f}, {0.6f, 0}}, {{0.6f, 0.3f}, {-0.6f, 0.5f}}, kGreen},
        {"upright", {0.5f, -0.8f}, {0.5f, 0.8f}, 0.2f, 0.2f, {0, 0, 1, 1}, Color::White(),
         {{0.5f, 0.7f}, {0.45f, -0.7f}}, {{0.7f, 0}, {0.3f, 0}}, kBlue},
        {"material colour", {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.3f, 0.3f, {1, 1, 0, 1}, {1, 0, 1, 1},
         {{0, 0}, {0.3f, 0.3f}}, {{0.3f, -0.3f}}, kRed},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& o = engine.ActiveScene().CreateObject("Band");
        auto& line = o.AddComponent<LineRenderer>();
        line.material = Material::FromShader("Custom/Solid Color");
        line.material.color = c.material;
        line.color = c.color;
        line.SetPosition(0, {c.a.x, c.a.y, 0});
        line.SetPosition(1, {c.b.x, c.b.y, 0});
        line.startWidth = c.startWidth;
        line.endWidth = c.endWidth;
        auto pic = Picture();
        for (Vec2 p : c.inside)
            EXPECT_TRUE(Close(ColourAt(pic.get(), p), c.expected)) << "at " << p.x << "," << p.y;
        for (Vec2 p : c.outside) EXPECT_TRUE(Close(ColourAt(pic.get(), p), kBg)) << "at " << p.x << "," << p.y;
        line.SetEnabled(false);  // hidden, as a band is before it is shown
        for (Vec2 p : c.inside) EXPECT_TRUE(Close(ColourAt(Picture().get(), p), kBg));
        ClearScene();
    }
}

// ---- overlays ----

TEST_F(RenderTest, OverlaysDrawOverTheWorldInTheirOrderInScreenUnits) {
    AddSprite("Green", {0, 0, 0});
    // Screen units have y up: this rectangle covers pixel rows 50..69 from the top.
    const Rect box{70, 20, 20, 20};
    const int low = Render::AddOverlay(5, [&](RenderContext& ctx) { ctx.FillRect(box, {0, 0, 1, 1}); });
    const int high = Render::AddOverlay(10, [&](RenderContext& ctx) { ctx.FillRect(box, {1, 0, 0, 1}); });
    auto pic = Picture();
    EXPECT_TRUE(Close(PixelOf(pic.get(), 80, 60), kRed));
    EXPECT_TRUE(Close(PixelOf(pic.get(), 80, 30), kGreen));  // same column, above the box
    Render::RemoveOverlay(high);
    EXPECT_TRUE(Close(PixelOf(Picture().get(), 80, 60), kBlue));
    Render::RemoveOverlay(low);
    EXPECT_TRUE(Close(PixelOf(Picture().get(), 80, 60), kGreen));
}

TEST_F(RenderTest, OverlaySpritesKeepTheirTopUp) {
    const Sprite& quads = SpriteNamed("Quadrants");
    const int id = Render::AddOverlay(0, [&](RenderContext& ctx) {
        ctx.DrawSprite(quads, {0, 0, 40, 40});
        ctx.DrawSprite(quads, {100, 0, 40, 40}, Color::White(), true, false);
        // The image's lower-left quarter only (source rows count from the top).
        ctx.DrawSpriteRegion(quads, SDL_Rect{0, 50, 50, 50}, {60, 50, 20, 20});
    });
    auto pic = Picture();
    Render::RemoveOverlay(id);
    // Screen rect (0,0)-(40,40) is pixel rows 50..89.
    EXPECT_TRUE(Close(PixelOf(pic.get(), 10, 60), kRed));
    EXPECT_TRUE(Close(PixelOf(pic.get(), 30, 60), kGreen));
    EXPECT_TRUE(Close(PixelOf(pic.get(), 10, 80), kBlue));
    EXPECT_TRUE(Close(PixelOf(pic.get(), 30, 80), kYellow));
    EXPECT_TRUE(Close(PixelOf(pic.get(), 110, 60), kGreen));  // mirrored
    EXPECT_TRUE(Close(PixelOf(pic.get(), 130, 60), kRed));
    EXPECT_TRUE(Close(PixelOf(pic.get(), 65, 25), kBlue));
    EXPECT_TRUE(Close(PixelOf(pic.get(), 75, 35), kBlue));
}

TEST_F(RenderTest, AFailingOverlayIsLoggedOnceAndTheOthersStillDraw) {
    std::vector<std::string> errors;
    auto old = Log::SetListener([&](LogLevel l, const std::string& t) {
        if (l == LogLevel::Error) errors.push_back(t);
    });
    const int bad = Render::AddOverlay(1, [](RenderContext&) { throw std::runtime_error("no font"); });
    const int good = Render::AddOverlay(2, [](RenderContext& ctx) { ctx.FillRect({0, 0, 160, 90}, {1, 0, 0, 1}); });
    auto pic = Picture(5);
    Render::RemoveOverlay(bad);
    Render::RemoveOverlay(good);
    Log::SetListener(old);
    EXPECT_TRUE(Close(PixelOf(pic.get(), 80, 45), kRed));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], testing::HasSubstr("no font"));
}

TEST_F(RenderTest, AnOverlayAddedOrRemovedWhileDrawingCountsFromTheNextPicture) {
    const Rect box{70, 20, 20, 20};
    int top = 0;
    bool removeTop = false;
    const int base = Render::AddOverlay(1, [&](RenderContext& ctx) {
        ctx.FillRect(box, {0, 0, 1, 1});
        if (!top)
            top = Render::AddOverlay(2, [&](RenderContext& c) {
                c.FillRect(box, {1, 0, 0, 1});
                if (removeTop) Render::RemoveOverlay(top);  // while it runs
            });
    });
    EXPECT_TRUE(Close(PixelOf(Picture(0).get(), 80, 60), kBlue));
    EXPECT_TRUE(Close(PixelOf(Picture(0).get(), 80, 60), kRed));
    EXPECT_TRUE(Close(PixelOf(Picture(0).get(), 80, 60), kRed));
    removeTop = true;
    EXPECT_TRUE(Close(PixelOf(Picture(0).get(), 80, 60), kRed));
    EXPECT_TRUE(Close(PixelOf(Picture(0).get(), 80, 60), kBlue));
    Render::RemoveOverlay(base);
}

// ---- texture cache ----

TEST_F(RenderTest, AStillPictureRasterisesEachSpriteOnce) {
    AddSprite("Red", {-1, 0, 0});
    AddSprite("Green", {0, 0, 0});
    AddSprite("Green", {0.5f, 0.5f, 0});  // same sprite, same size: same texture
    AddSprite("Quadrants", {1, 0, 0});
    Picture();
    EXPECT_EQ(render->Textures().Rasterisations(), 3);
    Picture(300);
    EXPECT_EQ(render->Textures().Rasterisations(), 3);
}

TEST_F(RenderTest, AZoomRasterisesAFewBucketsNotEveryFrameThenSettlesOnce) {
    AddSprite("Red", {-1, 0, 0});
    AddSprite("Quadrants", {0.5f, 0, 0});
    Camera& cam = *camera->GetComponent<Camera>();
    Picture();
    const int64_t first = render->Textures().Rasterisations();
    EXPECT_EQ(first, 2);
    // Zoom out to half the size over two seconds: the sprites shrink a little every frame.
    for (int i = 1; i <= 120; ++i) {
        cam.orthographicSize = 1 + static_cast<float>(i) / 120.0f;
        engine.Frame(kFrame);
    }
    const int64_t zoom = render->Textures().Rasterisations() - first;
    // Halving the size crosses 4 quarter-octave buckets per sprite.
    EXPECT_LE(zoom, 2 * 5);
    for (int i = 0; i < TextureCache::kSettleFrames + 1; ++i) engine.Frame(kFrame);
    const int64_t settled = render->Textures().Rasterisations();
    EXPECT_LE(settled - first - zoom, 2);
    Picture(200);
    EXPECT_EQ(render->Textures().Rasterisations(), settled);

    // The settled picture is the one a fresh cache draws at this size at first sight.
    auto after = Picture();
    Restart(Window());
    auto fresh = Picture();
    EXPECT_EQ(render->Textures().Rasterisations(), 2);
    EXPECT_EQ(Differing(after.get(), fresh.get()), 0);
}

// Headless runs that draw only their screenshots: the frames between them draw and
// rasterise nothing, and a picture is the settled one of a window at that moment.
TEST_F(RenderTest, DrawingOnlyThePicturesAskedForGivesTheSettledPicture) {
    AddSprite("Red", {-1, 0, 0});
    AddSprite("Quadrants", {0.5f, 0, 0});
    Camera& cam = *camera->GetComponent<Camera>();
    auto zoom = [&] {
        for (int i = 1; i <= 60; ++i) {
            cam.orthographicSize = 1 + static_cast<float>(i) / 90.0f;
            engine.Frame(kFrame);
        }
    };
    zoom();
    for (int i = 0; i < TextureCache::kSettleFrames + 1; ++i) engine.Frame(kFrame);
    auto everyFrame = Picture();

    RenderConfig rc = Window();
    rc.drawEveryFrame = false;
    Restart(rc);
    cam.orthographicSize = 1;
    zoom();
    EXPECT_EQ(render->FramesDrawn(), 0);
    EXPECT_EQ(render->Textures().Rasterisations(), 0);
    auto asked = Picture(0);
    EXPECT_EQ(render->Textures().Rasterisations(), 2);
    EXPECT_EQ(Differing(everyFrame.get(), asked.get()), 0);
}

// What the world shows next (a sprite loaded but not drawn yet, a template's sprite and
// the sprites beside it at the template object's scale) is made once the world's scale holds, so that drawing it later
// rasterises nothing, at first sight or after it has been on screen a while.
TEST_F(RenderTest, SpritesNotYetDrawnAreMadeAheadAtTheWorldsScale) {
    AddSprite("Red", {-1, 0, 0});
    SpriteNamed("Green");
    SpriteNamed("Blue");
    Object& t = Resources::TemplateScene().CreateObject("Template");
    t.SetLocalScale({0.5f, 0.5f, 1});
    t.AddComponent<SpriteRenderer>().sprite = &SpriteNamed("Quadrants");
    Picture(TextureCache::kSettleFrames + 2);
    TextureCache& cache = render->Textures();
    EXPECT_EQ(cache.Rasterisations(), 1);
    EXPECT_GE(cache.AheadRasterisations(), 4);  // Green, Blue, Quadrants at 1 and at 0.5
    EXPECT_EQ(cache.AheadQueued(), 0u);

    const int64_t made = cache.Rasterisations() + cache.AheadRasterisations();
    AddSprite("Green", {0.5f, 0, 0});
    AddSprite("Quadrants", {1.2f, 0.5f, 0}).GetObject().SetLocalScale({0.5f, 0.5f, 1});
    // The other sprites of a template sprite's folder (a piece's damage, its animation
    // frames) come at that object's scale too.
    AddSprite("Green", {-1.2f, 0.5f, 0}).GetObject().SetLocalScale({0.5f, 0.5f, 1});
    auto pic = Picture(TextureCache::kSettleFrames + 2);
    EXPECT_EQ(cache.Rasterisations() + cache.AheadRasterisations(), made);
    EXPECT_TRUE(Close(PixelOf(pic.get(), PixelAt({0.5f, 0}).x, PixelAt({0.5f, 0}).y), kGreen));

    // A zoom that holds makes the set again at the new scale.
    camera->GetComponent<Camera>()->orthographicSize = 2;
    Picture(2 * TextureCache::kSettleFrames + 2);
    EXPECT_EQ(cache.AheadQueued(), 0u);
    const int64_t onDemand = cache.Rasterisations();
    AddSprite("Blue", {-1, -0.5f, 0});
    Picture(TextureCache::kSettleFrames + 2);
    EXPECT_EQ(cache.Rasterisations(), onDemand);
    Resources::TemplateScene().Destroy(&t);
}

// A big picture (a splash) first shows from a texture of half its size, drawn in its
// place, and is made at its own size once that size has held; the half-size one goes.
TEST_F(RenderTest, ABigPictureFirstShowsAtHalfSizeThenSharp) {
    TextureCache& cache = render->Textures();
    cache.makeAhead = false;
    AddSprite("Quadrants", {0, 0, 0}).GetObject().SetLocalScale({13, 13, 1});  // 585 x 585 pixels
    // The first look is made at half the size (293 x 293) on a worker, which scales it
    // up twice there, so that the picture draws it unscaled.
    const size_t full = size_t(585) * 585 * 4, preview = size_t(586) * 586 * 4;
    const auto quadrantsLandRight = [&](SDL_Surface* pic) {
        // The window shows the middle 160 x 90 of it: red top left, green top right.
        EXPECT_TRUE(Close(PixelOf(pic, 60, 30), kRed));
        EXPECT_TRUE(Close(PixelOf(pic, 100, 30), kGreen));
        EXPECT_TRUE(Close(PixelOf(pic, 60, 60), kBlue));
    };
    auto first = Picture();
    EXPECT_EQ(cache.Bytes(), preview);
    EXPECT_EQ(cache.BackgroundRasterisations(), 1);
    quadrantsLandRight(first.get());
    auto later = Picture(TextureCache::kSettleFrames + 1);
    EXPECT_EQ(cache.Bytes(), full);
    EXPECT_EQ(cache.TextureCount(), 1u);
    quadrantsLandRight(later.get());
}

// An SVG keeps its own shape inside the size asked for, and a sprite drawn far bigger
// than the window is made no bigger than 1.5 times the window (1024 at least): either way
// the texture is made once, not again every frame because it is not the size asked for.
TEST_F(RenderTest, ASpriteStretchedOrHugeIsMadeOnce) {
    render->Textures().makeAhead = false;
    struct Case {
        const char* name;
        Vec3 scale;
        size_t maxBytes;
    };
    const Case cases[] = {{"stretched", {2, 1, 1}, size_t(90) * 90 * 4},
                          {"huge and stretched", {40, 20, 1}, size_t(1024) * 1024 * 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScene();
        Restart(Window());
        render->Textures().makeAhead = false;
        AddSprite("Quadrants", {0, 0, 0}).GetObject().SetLocalScale(c.scale);
        auto pic = Picture(2 * TextureCache::kSettleFrames + 2);
        EXPECT_LE(render->Textures().Rasterisations(), 2);  // a first half-size look, then the size
        EXPECT_LE(render->Textures().Bytes(), c.maxBytes);
        EXPECT_EQ(render->Textures().TextureCount(), 1u);
        EXPECT_TRUE(Close(PixelOf(pic.get(), 70, 40), kRed));
        EXPECT_TRUE(Close(PixelOf(pic.get(), 90, 50), kYellow));
    }
}

TEST_F(RenderTest, APngHasOneTextureWhateverItsSize) {
    SpriteRenderer& sr = AddSprite("Magenta", {0, 0, 0});
    for (int i = 0; i < 60; ++i) {
        const float scale = 0.5f + static_cast<float>(i) / 30.0f;
        sr.GetObject().SetLocalScale({scale, scale, 1});
        engine.Frame(kFrame);
    }
    EXPECT_EQ(render->Textures().Rasterisations(), 1);
}

TEST(TextureBuckets, BucketsRoundUpToQuarterOctaves) {
    struct Case { int want, bucket; };
    // A 100-pixel source: 2^(k/4) x 100, rounded.
    const Case cases[] = {{100, 100}, {101, 119}, {118, 119}, {120, 141}, {50, 50}, {45, 50}, {200, 200}, {1, 1}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        TextureCache::BucketSize(100, 50, c.want, c.want / 2, w, h);
        EXPECT_EQ(w, c.bucket) << c.want;
        EXPECT_NEAR(h, c.bucket / 2.0, 1) << c.want;
    }
}

// ---- big scaled copies ----

// A big scaled copy (a backdrop zoomed past the texture cap) goes its own way on the
// software renderer: only what lands on the picture, scaled apart and blended unscaled.
// It draws what SDL draws of the whole copy: to the pixel where the copy sits on whole
// pixels at a whole scale; elsewhere SDL's rounding of the parts may pick the source
// pixel beside the one the whole copy picks, so each pixel is found within a pixel of
// where the whole copy has it.
TEST(BigScaledCopies, DrawWhatTheWholeCopyDraws) {
    constexpr int kW = 200, kH = 120, kTexW = 240, kTexH = 160;
    // Cells of 4 x 4 source pixels in colours of their own; alpha in bands: opaque,
    // half, clear, and graded.
    const auto texel = [](int x, int y, bool opaque) -> Uint32 {
        const Uint32 cell = static_cast<Uint32>((x / 4) * 7919 + (y / 4) * 104729) * 2654435761u;
        const Uint32 a = opaque ? 255 : y < 40 ? 255 : y < 80 ? 128 : y < 100 ? 0 : static_cast<Uint32>(x);
        return (a << 24) | (cell & 0xFFFFFFu);
    };
    struct Case {
        const char* name;
        SDL_FRect dst;
        SDL_Color tint;
        bool opaque;
        bool clip;
        bool exact;
    };
    const Case cases[] = {
        {"past every edge, alpha, tinted", {-187, -121, 720, 480}, {200, 255, 120, 180}, false, false, true},
        {"opaque and untinted, past the left and bottom", {-100, 40, 480, 320}, {255, 255, 255, 255}, true, false, true},
        {"opaque but faded", {-100, 40, 480, 320}, {255, 255, 255, 128}, true, false, true},
        {"inside the picture", {10, 6, 120, 80}, {255, 255, 255, 255}, false, false, true},
        {"under a clip", {-187, -121, 720, 480}, {255, 255, 255, 255}, false, true, true},
        {"fractional place and scale", {-143.4f, -67.7f, 551.5f, 367.3f}, {255, 220, 255, 230}, false, false, false},
        {"scaled down past the right edge", {95.3f, -10.2f, 192.2f, 128.1f}, {255, 255, 255, 255}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, kTexW, kTexH, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < kTexH; ++y)
            for (int x = 0; x < kTexW; ++x)
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch)[x] = texel(x, y, c.opaque);
        const SDL_Rect clip{30, 20, 100, 60};
        // What SDL draws of the whole copy, and what the context draws.
        sf::test::SoftScreen want(kW, kH), got(kW, kH);
        for (sf::test::SoftScreen* screen : {&want, &got}) {
            SDL_SetRenderDrawColor(screen->renderer, 40, 90, 140, 255);
            SDL_RenderClear(screen->renderer);
            if (c.clip) SDL_RenderSetClipRect(screen->renderer, &clip);
        }
        SDL_Texture* whole = SDL_CreateTextureFromSurface(want.renderer, image);
        SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(whole, SDL_ScaleModeNearest);
        SDL_SetTextureColorMod(whole, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(whole, c.tint.a);
        SDL_RenderCopyF(want.renderer, whole, nullptr, &c.dst);
        SDL_RenderFlush(want.renderer);

        SDL_Texture* part = SDL_CreateTextureFromSurface(got.renderer, image);
        SDL_SetTextureBlendMode(part, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(part, SDL_ScaleModeNearest);
        RenderContext ctx(got.renderer, *got.textures, {float(kW), float(kH)}, {float(kW), float(kH)});
        const Affine2 m{c.dst.w / kTexW, 0, 0, c.dst.h / kTexH, c.dst.x, c.dst.y};
        const Color tint{c.tint.r / 255.0f, c.tint.g / 255.0f, c.tint.b / 255.0f, c.tint.a / 255.0f};
        ctx.DrawTextureMapped(part, kTexW, kTexH, nullptr, {float(kTexW), float(kTexH)}, m, tint, c.opaque);
        SDL_RenderFlush(got.renderer);

        const auto same = [](Uint32 a, Uint32 b) {
            for (int shift : {0, 8, 16})
                if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 2) return false;
            return true;
        };
        const int reach = c.exact ? 0 : 1;
        int differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                bool found = false;
                for (int dy = -reach; dy <= reach && !found; ++dy)
                    for (int dx = -reach; dx <= reach && !found; ++dx) {
                        const int wx = std::clamp(x + dx, 0, kW - 1), wy = std::clamp(y + dy, 0, kH - 1);
                        found = same(want.At(wx, wy), got.At(x, y));
                    }
                if (!found && ++differing <= 3) ADD_FAILURE() << "pixel " << x << "," << y;
            }
        EXPECT_EQ(differing, 0);
        SDL_DestroyTexture(whole);
        SDL_DestroyTexture(part);
        SDL_FreeSurface(image);
    }
}

// A size that wavers by a pixel from frame to frame (a big sprite scaled down to the
// cap rounds either way) still settles: the half-size first look goes.
TEST_F(RenderTest, ASizeWaveringByAPixelSettles) {
    TextureCache& cache = render->Textures();
    cache.makeAhead = false;
    SpriteRenderer& sr = AddSprite("Quadrants", {0, 0, 0});
    const auto full = [&] { return cache.Bytes() >= size_t(580) * 580 * 4; };
    for (int i = 0; i < 3 * TextureCache::kSettleFrames && !full(); ++i) {
        const float s = (i % 2 ? 585.0f : 586.0f) / 45.0f;  // 585 or 586 pixels wide
        sr.GetObject().SetLocalScale({s, s, 1});
        engine.Frame(kFrame);
    }
    EXPECT_TRUE(full()) << cache.Bytes();
    EXPECT_EQ(cache.TextureCount(), 1u);
}

// ---- an unchanged picture ----

// The window keeps a picture that nothing changed instead of drawing it again, and
// draws at the first change of any kind.
TEST_F(RenderTest, AnUnchangedPictureIsKeptAndAnyChangeIsDrawn) {
    RenderConfig rc = Window();
    rc.keepUnchangedPictures = true;
    Restart(rc);
    SpriteRenderer& red = AddSprite("Red", {-1, 0, 0});
    SpriteRenderer& white = AddSprite("White", {1, 0, 0});
    // Enough frames for the picture, and for the sizes the texture cache settles on
    // (after a size has been asked for TextureCache::kSettleFrames frames).
    auto settle = [&] {
        for (int i = 0; i < 2 * (RenderConfig::kSettleFrames + TextureCache::kSettleFrames); ++i) engine.Frame(kFrame);
    };
    settle();
    int64_t drawn = render->FramesDrawn();
    const int64_t kept = render->FramesKept();
    for (int i = 0; i < 120; ++i) engine.Frame(kFrame);
    EXPECT_EQ(render->FramesDrawn(), drawn);
    EXPECT_EQ(render->FramesKept(), kept + 120);

    int overlay = 0;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a sprite moved by a tenth of a pixel", [&] { red.GetObject().SetLocalPosition({-1 + 0.1f / 45, 0, 0}); }},
        {"a tint", [&] { white.color = {1, 0, 0, 1}; }},
        {"a sprite hidden", [&] { white.GetObject().SetActive(false); }},
        {"a sprite shown again", [&] { white.GetObject().SetActive(true); }},
        {"another image", [&] { red.sprite = &SpriteNamed("Blue"); }},
        {"the background", [&] { camera->GetComponent<Camera>()->backgroundColor = {0, 0, 0, 1}; }},
        {"the camera moved", [&] { camera->SetPosition({0.25f, 0, -10}); }},
        {"a new sprite", [&] { AddSprite("Green", {0, 0.5f, 0}); }},
        {"an overlay", [&] {
             overlay = Render::AddOverlay(5, [](RenderContext& ctx) { ctx.FillRect({10, 10, 20, 20}, {1, 1, 0, 1}); });
         }},
        {"the overlay gone", [&] { Render::RemoveOverlay(overlay); }},
        {"the window's size", [&] { SDL_SetWindowSize(render->Window(), 200, 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        engine.Frame(kFrame);
        EXPECT_EQ(render->FramesDrawn(), drawn + 1);
        settle();
        drawn = render->FramesDrawn();
        for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
        EXPECT_EQ(render->FramesDrawn(), drawn) << "still drawing";
    }
}

// ---- broken and missing images ----

TEST_F(RenderTest, AnImageThatCannotBeDecodedDrawsNothingAndIsLoggedOnce) {
    struct Case {
        const char* sprite;
        const char* file;
    };
    // A PNG cut short; an SVG whose header is whole and whose body is not, which
    // decodes to a picture with nothing in it.
    for (const Case c : {Case{"Truncated", "Sprites/Truncated.png"}, Case{"BrokenBody", "Sprites/BrokenBody.svg"}}) {
        SCOPED_TRACE(c.sprite);
        std::vector<std::string> errors;
        auto old = Log::SetListener([&](LogLevel l, const std::string& t) {
            if (l == LogLevel::Error) errors.push_back(t);
        });
        SpriteRenderer& broken = AddSprite(c.sprite, {-1, 0, 0});
        SpriteRenderer& red = AddSprite("Red", {1, 0, 0});
        auto pic = Picture(30);
        Log::SetListener(old);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], testing::HasSubstr(c.file));
        EXPECT_THAT(errors[0], testing::HasSubstr("cannot be drawn"));
        EXPECT_TRUE(Close(ColourAt(pic.get(), {-1, 0}), kBg));
        EXPECT_TRUE(Close(ColourAt(pic.get(), {1, 0}), kRed));
        engine.ActiveScene().Destroy(&broken.GetObject());
        engine.ActiveScene().Destroy(&red.GetObject());
        engine.FlushDestroyed();
    }
}

TEST_F(RenderTest, MissingImagesAndControllersAreDataErrorsWithTheirPlace) {
    struct Case { const char* templ; const char* place; const char* missing; };
    const Case cases[] = {{"Prefabs/MissingSprite", "/components/0/sprite", "Sprites/NoSuchSprite"},
                          {"Prefabs/MissingController", "/components/1/controller", "Animations/NoSuchController"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        try {
            Resources::LoadTemplate(c.templ);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), std::string(c.templ) + ".json");
            EXPECT_THAT(e.Place(), testing::HasSubstr(c.place));
            EXPECT_THAT(e.Message(), testing::HasSubstr(c.missing));
        }
    }
}

// ---- the window ----

TEST_F(RenderTest, ATinyWindowAndBackDrawsTheSamePicture) {
    AddSprite("Quadrants", {0.5f, 0.2f, 0});
    InputConfig ic;
    ic.screenWidth = 160;
    ic.screenHeight = 90;
    InputSystem input(ic);
    engine.AddSubsystem(&input);
    auto before = Picture();
    for (Vec2 size : {Vec2{1, 1}, Vec2{3, 200}, Vec2{1, 1}}) {
        SDL_SetWindowSize(render->Window(), int(size.x), int(size.y));
        auto tiny = Picture(3);
        EXPECT_EQ(tiny->w, int(size.x));
        EXPECT_EQ(tiny->h, int(size.y));
        EXPECT_EQ(input.ScreenWidth(), int(size.x));  // pointer positions follow the window
        const Vec3 w = camera->GetComponent<Camera>()->ScreenToWorldPoint({0, 0, 0});
        EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
    }
    SDL_SetWindowSize(render->Window(), 160, 90);
    auto after = Picture(3);
    ASSERT_EQ(after->w, 160);
    EXPECT_EQ(Differing(before.get(), after.get()), 0);
    engine.RemoveSubsystem(&input);
}

TEST_F(RenderTest, WithoutACameraOnlyTheOverlaysDraw) {
    AddSprite("Red", {0, 0, 0});
    Destroy(camera);
    const int id = Render::AddOverlay(0, [](RenderContext& ctx) { ctx.FillRect({0, 0, 10, 10}, {0, 1, 0, 1}); });
    auto pic = Picture(2);
    Render::RemoveOverlay(id);
    EXPECT_TRUE(Close(PixelOf(pic.get(), 80, 45), kBlack));
    EXPECT_TRUE(Close(PixelOf(pic.get(), 5, 85), kGreen));
}

// ---- screenshots ----

TEST_F(RenderTest, TheScreenshotCommandWritesThePictureAsDrawn) {
    AddSprite("Quadrants", {-1, 0, 0});
    AddSprite("Blue", {1.2f, 0.3f, 0});
    InputSystem input;
    const support::TempDir temp("slingfall-shot");
    const fs::path file = temp / "a.png";
    const RunResult r = RunScript("frames 3\nscreenshot " + file.string() + "\n", &input, "shot");
    ASSERT_TRUE(r.ok) << r.message;
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 160);
    EXPECT_EQ(png->h, 90);
    // Quadrants at (-1, 0): its red quarter is up and left. 45 px per unit from the centre.
    EXPECT_TRUE(Close(PixelOf(png, 80 - 45 - 11, 45 - 11), kRed)) << PixelOf(png, 80 - 45 - 11, 45 - 11);
    EXPECT_TRUE(Close(PixelOf(png, 80 - 45 + 11, 45 + 11), kYellow));
    EXPECT_TRUE(Close(PixelOf(png, 80 + 54, 45 - 13), kBlue));
    EXPECT_TRUE(Close(PixelOf(png, 80, 5), kBg));
    SDL_FreeSurface(png);
    fs::remove_all(file.parent_path());

    const RunResult bad = RunScript("screenshot /proc/no/such/dir/a.png\n", &input, "shot");
    EXPECT_FALSE(bad.ok);
    EXPECT_THAT(bad.message, testing::HasSubstr("screenshot"));
}

}  // namespace
