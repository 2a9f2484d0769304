#pragma once
// The render module: the window and its SDL renderer, and the picture of each frame:
// clear with the main camera's background colour, the world renderers in draw order
// (platform/render/renderer.h), then the overlays (the UI) in their order, then present.
//
// Windowed: a resizable, HiDPI-aware window (everything is drawn at the drawable's
// full resolution), an accelerated renderer with vsync, or the software renderer when
// there is none. Headless: an offscreen window drawn by the software renderer, the
// same picture.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/core/math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace sf {

class Camera;
class InputSystem;
class RenderContext;
class Renderer;
class TextureCache;

struct RenderConfig {
    bool headless = true;
    int width = 1280, height = 720;  // window size, screen units
    std::string title = "Slingfall";
    bool vsync = true;               // windowed only
    // Headless only: false draws a picture only when one is asked for (Capture).
    bool drawEveryFrame = true;
    // A frame whose picture would be the one on screen is not drawn again (the window
    // does this: an idle menu then costs next to nothing). A picture counts as the one
    // on screen once kSettleFrames frames running would have drawn it the same, the
    // window was not exposed or resized meanwhile, and the texture cache made or let
    // go of nothing.
    bool keepUnchangedPictures = false;
    static constexpr int kSettleFrames = 15;
};

using OverlayFn = std::function<void(RenderContext&)>;

class RenderSystem : public Subsystem {
public:
    // Throws std::runtime_error when SDL cannot make the window or the renderer.
    explicit RenderSystem(RenderConfig config = {});
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;
    // The latest one made that still exists; nullptr when none.
    static RenderSystem* Current();

    SDL_Window* Window() const { return _window; }
    SDL_Renderer* Sdl() const { return _renderer; }
    TextureCache& Textures() { return *_textures; }
    bool IsSoftware() const { return _software; }
    // Window size in screen units, and the drawable in pixels; both at least 1x1.
    Vec2 ScreenSize() const;
    Vec2 PixelSize() const;
    void ToggleFullscreen();
    bool IsFullscreen() const;
    // Frames drawn (presented) so far; headless without drawEveryFrame, none.
    int64_t FramesDrawn() const { return _frames; }
    // Frames that kept the picture on screen (keepUnchangedPictures).
    int64_t FramesKept() const { return _framesKept; }
    // Pictures finished without waiting for images of the world, which the overlays hid.
    int64_t HiddenWorldPictures() const { return _hiddenWorldPictures; }

    // ---- Subsystem ----
    // Keeps the input's screen size and screen-to-world converter on this window and
    // the main camera.
    void ReadInput() override;
    // Draws and presents the frame.
    void Draw() override;

    // Draws the current state into the back buffer without presenting: the same picture
    // Draw makes, since nothing changes between a frame's draw and the next frame.
    void RenderFrame();
    // The frame as drawn, read back from the renderer (RGB24; the caller frees it), or
    // nullptr with the SDL error in `error`.
    SDL_Surface* Capture(std::string& error);
    // Writes Capture() as a PNG, making missing folders; false with `error` on failure.
    bool SaveScreenshot(const std::string& file, std::string& error);

private:
    // RenderFrame, with the images that it lacks made on worker threads meanwhile; the
    // frame is drawn again once they are done (see TextureCache). Images of the world
    // need not be waited for when the overlays hide the whole world.
    void DrawPicture();
    // Whether the world is hidden: an overlay covers the whole picture with an opaque
    // image, or else the overlays drawn over a black and over a white screen instead of
    // the world make the same picture, left in the back buffer. In SDL's blend modes a
    // pixel never darkens as what lies under it brightens, so what comes out the same
    // over both comes out the same over any world.
    bool WorldHidden();
    // The world through `camera` (none: no world), then the overlays.
    void DrawContents(RenderContext& ctx, Camera* camera, Vec2 pixels);
    // What RenderFrame would draw now, summed up by a pass that draws nothing.
    uint64_t Signature();
    // Whether this frame can keep the picture on screen (keepUnchangedPictures).
    bool KeepPicture();

    RenderConfig _config;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<TextureCache> _textures;
    bool _software = false;
    int _windowedW = 0, _windowedH = 0;  // the size before going full screen
    Vec2 _viewportFor;                   // the drawable size the viewport was set for
    int64_t _frames = 0;
    std::vector<Renderer*> _drawOrder;   // reused by each frame
    int64_t _cacheFrame = 0;             // the texture cache's frame count
    int _probeGrey = -1;                 // >= 0: RenderFrame draws the world as this grey
    bool _overlaysCover = false;         // the last RenderFrame's overlays covered the picture
    int64_t _hiddenWorldPictures = 0;
    bool _signing = false;               // RenderFrame only signs (see RenderContext)
    uint64_t _signature = 0;             // of the last signing pass
    uint64_t _shownSignature = 0;        // of the picture on screen
    int _sameFrames = 0;                 // frames running with that signature
    bool _exposed = true;                // the window needs drawing whatever it shows
    int64_t _framesKept = 0;
    InputSystem* _eventInput = nullptr;  // where _eventListener is
    int _eventListener = 0;
};

namespace Render {
// Overlays draw after the world, lowest order first (equal orders: first added first),
// in screen units. They stay until removed, across render systems; an overlay that
// throws is logged once and skipped for that frame.
int AddOverlay(int order, OverlayFn draw);
void RemoveOverlay(int id);
// The screen in screen units: the render system's window, else the input's screen,
// else 1280x720.
Vec2 ScreenSize();
}  // namespace Render

}  // namespace sf
