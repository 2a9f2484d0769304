/*
 * Draws the frame with SDL: the world as the main camera sees it, then the overlays on top, for
 * the window or for a captured surface. Draw and Capture both use DrawPicture, which runs
 * RenderFrame again if the texture cache lacked images in the first pass. When unchanged pictures
 * are kept, Draw first runs RenderFrame in a signing mode that draws nothing, and skips the
 * picture once the signature has stayed the same for long enough. Overlays are held in one list
 * for the whole process, not per render system, and the newest living render system is the current
 * one.
 */
#include "platform/render/render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <vector>
#include "platform/render/camera.h"
#include "platform/services/input.h"
#include "platform/core/log.h"
#include "platform/core/portable.h"
#include "platform/render/render_context.h"
#include "platform/render/renderer.h"
#include "platform/core/scene.h"
#include "platform/render/texture_cache.h"

namespace sf {

namespace {

std::vector<RenderSystem*>& Systems() {
    static std::vector<RenderSystem*> list;
    return list;
}

struct Overlay {
    int id = 0, order = 0;
    OverlayFn draw;
};
struct Overlays {
    std::vector<Overlay> list;  // by (order, id)
    // What a frame draws: `list` as it was when the frame began, since an overlay may add
    // or remove overlays. Copied again only after a change.
    std::vector<Overlay> drawing;
    bool drawingStale = true;
    std::set<int> failed;       // logged once
    int nextId = 1;
};
Overlays& TheOverlays() {
    static Overlays o;
    return o;
}

std::runtime_error SdlFailure(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

}  // namespace

// ---- overlays and screen ----

namespace Render {

int AddOverlay(int order, OverlayFn draw) {
    Overlays& o = TheOverlays();
    Overlay entry{o.nextId++, order, std::move(draw)};
    // upper_bound finds the place after the entries of equal order, and ids only grow, so the list
    // stays sorted by (order, id). With orders 0, 10, 10 a new 5 goes to index 1 and a new 10 to
    // the end.
    auto at = std::upper_bound(o.list.begin(), o.list.end(), order,
                               [](int ord, const Overlay& e) { return ord < e.order; });
    o.list.insert(at, std::move(entry));
    o.drawingStale = true;
    return o.nextId - 1;
}

void RemoveOverlay(int id) {
    Overlays& o = TheOverlays();
    // Only `list` changes here: an overlay removed while overlays are being drawn is still in the
    // copy the loop runs over, and is gone from the next pass on.
    std::erase_if(o.list, [id](const Overlay& e) { return e.id == id; });
    o.drawingStale = true;
    o.failed.erase(id);
}

Vec2 ScreenSize() {
    if (RenderSystem* r = RenderSystem::Current()) return r->ScreenSize();
    // Without a render system the size held by the input system counts, and without that a fixed
    // default.
    if (InputSystem* in = InputSystem::Current())
        return {static_cast<float>(in->ScreenWidth()), static_cast<float>(in->ScreenHeight())};
    return {1280, 720};
}

}  // namespace Render

// ---- the render system ----

RenderSystem::RenderSystem(RenderConfig config) : _config(std::move(config)) {
    // SDL reads the driver hint when video starts, so it is of use only before the first
    // initialisation.
    if (_config.headless && !SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Without this the window framebuffer goes through a throw-away GL context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw SdlFailure("SDL video");
    IMG_Init(IMG_INIT_PNG);

    const Uint32 flags = _config.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    _window = SDL_CreateWindow(_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, _config.width), std::max(1, _config.height), flags);
    if (!_window) {
        // The message is taken before the clean-up, whose SDL calls could replace the error text.
        // The clean-up is done by hand because the destructor does not run when a constructor
        // throws.
        std::runtime_error e = SdlFailure("window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw e;
    }
    if (!_config.headless)
        _renderer = SDL_CreateRenderer(_window, -1,
                                       SDL_RENDERER_ACCELERATED | (_config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    // Headless systems come straight here; windowed ones only when no accelerated renderer could
    // be made.
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        std::runtime_error e = SdlFailure("renderer");
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw e;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_renderer, &info);
    _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _textures = std::make_unique<TextureCache>(_renderer);
    _textures->exactSizes = _config.headless && !_config.drawEveryFrame;
    Systems().push_back(this);
    if (InputSystem* in = InputSystem::Current(); in && _config.keepUnchangedPictures) {
        _eventListener = in->AddEventListener([this](const SDL_Event& e) {
            // What the window shows may be lost or stretched: draw it again.
            if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) _exposed = true;
            // Moving the window, the pointer entering or leaving and focus changes leave the
            // contents intact; the other events of this window force a new picture.
            if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(_window) &&
                e.window.event != SDL_WINDOWEVENT_MOVED && e.window.event != SDL_WINDOWEVENT_ENTER &&
                e.window.event != SDL_WINDOWEVENT_LEAVE && e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED &&
                e.window.event != SDL_WINDOWEVENT_FOCUS_LOST)
                _exposed = true;
        });
        _eventInput = in;
    }
}

RenderSystem::~RenderSystem() {
    // The stored pointer is only compared until it proves to be the current input system, since
    // the one listened to may be gone by now.
    if (_eventInput && _eventInput == InputSystem::Current()) _eventInput->RemoveEventListener(_eventListener);
    auto& list = Systems();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The converter is shared by all render systems, so it is cleared only when the last one goes.
    if (list.empty()) Input::screenToWorld = nullptr;
    // The cache goes before the renderer it was built on, because SDL_DestroyRenderer frees the
    // renderer's textures too.
    _textures.reset();
    SDL_DestroyRenderer(_renderer);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

RenderSystem* RenderSystem::Current() { return Systems().empty() ? nullptr : Systems().back(); }

Vec2 RenderSystem::ScreenSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
}

Vec2 RenderSystem::PixelSize() const {
    int w = 0, h = 0;
    // The output size is in real pixels and can exceed the window size on HiDPI displays; the
    // window size is only the fallback.
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0) SDL_GetWindowSize(_window, &w, &h);
    return {static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
}

bool RenderSystem::IsFullscreen() const {
    return (SDL_GetWindowFlags(_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void RenderSystem::ToggleFullscreen() {
    if (_config.headless) return;
    if (!IsFullscreen()) {
        SDL_GetWindowSize(_window, &_windowedW, &_windowedH);
        SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(_window, 0);
    // Without a window manager nothing gives the window its old size back.
    if (_windowedW > 0 && _windowedH > 0) SDL_SetWindowSize(_window, _windowedW, _windowedH);
}

void RenderSystem::ReadInput() {
    if (InputSystem* in = InputSystem::Current()) {
        const Vec2 s = ScreenSize();
        const int w = static_cast<int>(s.x), h = static_cast<int>(s.y);
        if (in->ScreenWidth() != w || in->ScreenHeight() != h) in->SetScreenSize(w, h);
    }
    Camera::UpdateInputConverter();
}

void RenderSystem::Draw() {
    // In this mode pictures are made only on request, by Capture.
    if (_config.headless && !_config.drawEveryFrame) return;
    // A minimised window has nothing to draw into.
    if (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) return;
    if (_config.keepUnchangedPictures && KeepPicture()) {
        ++_framesKept;
        return;
    }
    ++_frames;
    _textures->BeginFrame(++_cacheFrame);
    DrawPicture();
    SDL_RenderPresent(_renderer);
    _textures->StartWorld();
    _textures->EndFrame();
}

// Runs the normal drawing path with the flag set, so whatever would be drawn is also signed, in
// the same order.
uint64_t RenderSystem::Signature() {
    _signing = true;
    RenderFrame();
    _signing = false;
    return _signature;
}

bool RenderSystem::KeepPicture() {
    const uint64_t signature = Signature();
    // Any change starts the count again. With n settle frames, the n calls after the changed one
    // still draw, and the call after those is the first to keep the picture.
    if (signature != _shownSignature || _exposed) {
        _shownSignature = signature;
        _exposed = false;
        _sameFrames = 0;
        return false;
    }
    // A few frames more, in which the texture cache settles the sizes it was asked for.
    return ++_sameFrames > RenderConfig::kSettleFrames;
}

void RenderSystem::RenderFrame() {
    const Vec2 pixels = PixelSize();
    if (_signing) {
        // Draws nothing: the context signs each call; the cache's own changes (images
        // made, let go of) count as changes of the picture.
        RenderContext ctx(_renderer, *_textures, ScreenSize(), pixels);
        ctx.SetSigning(true);
        Camera* camera = Camera::Main();
        const Color bg = camera ? camera->backgroundColor : Color::Black();
        const int64_t rasterisations = _textures->Rasterisations();
        const size_t bytes = _textures->Bytes(), count = _textures->TextureCount();
        const Vec2 screen = ScreenSize();
        // The background and the sizes are not draw calls of DrawContents, so they are signed
        // here; otherwise a change of the background colour alone would go unnoticed.
        ctx.SignValues(pixels, screen, bg, rasterisations, bytes, count);
        DrawContents(ctx, camera, pixels);
        _signature = ctx.Signature();
        return;
    }
    if (pixels != _viewportFor) {
        // The renderer follows the window from its resize events; some size changes
        // (full screen without a window manager) come without one.
        SDL_RenderSetViewport(_renderer, nullptr);
        _viewportFor = pixels;
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    Camera* camera = Camera::Main();
    SDL_Color bg = RenderContext::ToSdl(camera ? camera->backgroundColor : Color::Black());
    // WorldHidden's probe passes use a plain grey instead of the camera's colour and, further
    // down, no camera, so that only the overlays are drawn over it.
    if (_probeGrey >= 0) bg = {Uint8(_probeGrey), Uint8(_probeGrey), Uint8(_probeGrey), 255};
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(_renderer);

    RenderContext ctx(_renderer, *_textures, ScreenSize(), pixels);
    DrawContents(ctx, _probeGrey < 0 ? camera : nullptr, pixels);
    _overlaysCover = ctx.Covered();
}

void RenderSystem::DrawContents(RenderContext& ctx, Camera* camera, Vec2 pixels) {
    if (camera) {
        const CameraView view = camera->View();
        const float k = pixels.y / view.ViewHeight();  // pixels per world unit
        _textures->SetWorldScale(k);
        const Vec2 centre = view.position.xy() + camera->drawOffset;
        // World y points up and pixel y down, hence the -k. On 1280x720 pixels with
        // orthographicSize 5, k is 72; with the centre at (2,1), the point (3,2) lands at
        // (712,288), right of and above the middle. The shake offset goes in only here, so it does
        // not reach the camera's conversions.
        ctx.SetWorldToPixels({k, 0, 0, -k, pixels.x * 0.5f - centre.x * k, pixels.y * 0.5f + centre.y * k});
        Renderer::InDrawOrder(_drawOrder);
        for (Renderer* r : _drawOrder) {
            const Scene* scene = r->GetObject().GetScene();
            // Objects without a scene, or in one that is not live, are left out.
            if (scene && scene->IsLive()) r->DrawWorld(ctx);
        }
    }
    ctx.SetWorldToPixels({});
    // Cover left by the world must not count: RenderFrame reads Covered() afterwards to learn
    // whether the overlays alone hide everything.
    ctx.ForgetCover();

    if (!ctx.Signing()) _textures->BeginOverlays();
    Overlays& o = TheOverlays();
    if (o.drawingStale) {
        o.drawing = o.list;
        o.drawingStale = false;
    }
    for (const Overlay& e : o.drawing) {
        try {
            // A throwing overlay loses only the rest of its own drawing. insert(...).second is
            // true just the first time for an id, so an overlay failing in every frame is logged
            // once.
            e.draw(ctx);
        } catch (const std::exception& ex) {
            if (o.failed.insert(e.id).second) Log::Error(std::string("overlay drawing failed: ") + ex.what());
        }
        // Also reached after an exception, so a clip set by one overlay cannot cut off the next.
        ctx.ClearClip();
    }
}

void RenderSystem::DrawPicture() {
    _textures->BeginBackground();
    RenderFrame();
    _textures->EndBackground();
    // The usual case: all images were there and one pass is enough.
    if (!_textures->Lacked()) return;
    // The overlays' images first: when the overlays hide the world, the picture is done
    // without the world's, which go on being made for the pictures to come.
    if (!_textures->LackedOverlays()) _textures->StartWorld();
    _textures->WaitForOverlays();
    // _overlaysCover comes from the first pass and can be relied on only if no overlay image was
    // missing in it. Otherwise WorldHidden draws the overlays again, now that their images have
    // been waited for.
    const bool hidden =
        _textures->LackedWorld() && ((!_textures->LackedOverlays() && _overlaysCover) || WorldHidden());
    // No further pass is needed: whatever was drawn last, the first pass or a probe, already shows
    // the overlays with nothing of the background visible.
    if (hidden) {
        // The world's images are started once the picture is out (Draw, Capture), not
        // to slow the last of it.
        ++_hiddenWorldPictures;
        return;
    }
    _textures->WaitForLacked();
    // A full redraw, as the first pass lacked images and a probe may since have painted over it
    // with grey.
    RenderFrame();
}

// Draws the overlays over black and then over white: if the pixels are equal everywhere, nothing
// behind them shows through. A half-transparent black panel gives 0 over black but about 127 over
// white, so the world is not hidden. A failed read-back counts as not hidden, which costs a full
// redraw but loses nothing. The renderer is left holding the last probe.
bool RenderSystem::WorldHidden() {
    const Vec2 pixels = PixelSize();
    const int w = static_cast<int>(pixels.x), h = static_cast<int>(pixels.y);
    const size_t row = static_cast<size_t>(w);
    // RGB888 takes four bytes per pixel in SDL, so one Uint32 each and a row pitch of w * 4.
    auto overBlack = portable::MakeUninitialisedArray<Uint32>(row * static_cast<size_t>(h));
    _probeGrey = 0;
    RenderFrame();
    // If the context already reports full cover, the slow read-back and the second pass are not
    // needed.
    if (_overlaysCover) {
        _probeGrey = -1;
        return true;
    }
    bool same = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGB888, overBlack.get(), w * 4) == 0;
    if (same) {
        _probeGrey = 255;
        RenderFrame();
        // Read back a few rows at a time, to compare in the cache.
        constexpr int kRows = 16;
        auto overWhite = portable::MakeUninitialisedArray<Uint32>(row * kRows);
        // Stops at the first band that differs. The last band may be shorter: 1080 rows make 67
        // bands of 16 and one of 8.
        for (int y = 0; y < h && same; y += kRows) {
            const SDL_Rect band{0, y, w, std::min(kRows, h - y)};
            same = SDL_RenderReadPixels(_renderer, &band, SDL_PIXELFORMAT_RGB888, overWhite.get(), w * 4) == 0 &&
                   std::memcmp(overWhite.get(), overBlack.get() + row * static_cast<size_t>(y),
                               row * static_cast<size_t>(band.h) * sizeof(Uint32)) == 0;
        }
    }
    // Back to -1, as the early return does too; any other value would make later frames draw grey
    // without the world.
    _probeGrey = -1;
    return same;
}

// The caller owns the returned surface and must free it; on failure the result is null and `error`
// says why. The picture is read back without being presented.
SDL_Surface* RenderSystem::Capture(std::string& error) {
    if (_config.headless && !_config.drawEveryFrame) {
        // The only pictures drawn: each is a frame of the texture cache, so that its
        // budget still holds over many of them.
        _textures->BeginFrame(++_cacheFrame);
        DrawPicture();
        _textures->EndFrame();
    } else {
        DrawPicture();
    }
    const Vec2 pixels = PixelSize();
    const int w = static_cast<int>(pixels.x), h = static_cast<int>(pixels.y);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        _textures->StartWorld();
        error = std::string("cannot make a picture: ") + SDL_GetError();
        return nullptr;
    }
    // Uses the surface's own pitch, since SDL may pad rows of 3-byte pixels.
    const int read = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch);
    // After the read-back and before its result is looked at, so that images put off by
    // DrawPicture are started in either case.
    _textures->StartWorld();
    if (read != 0) {
        error = std::string("cannot read the picture back: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool RenderSystem::SaveScreenshot(const std::string& file, std::string& error) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    // The error code is not looked at: if the folder cannot be made, writing the file below fails
    // and reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    SDL_Surface* s = Capture(error);
    if (!s) return false;
    const int rc = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = "cannot write " + file + ": " + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace sf
