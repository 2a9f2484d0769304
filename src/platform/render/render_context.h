#pragma once
// What a drawer gets: the SDL renderer of the frame being drawn, the sprite textures,
// and drawing calls in two spaces:
//   screen units  x right, y UP from the bottom-left (the pointer's and the camera's
//                 screen space; the UI lays out in it)
//   output pixels x right, y DOWN from the top-left of the drawable (what SDL draws;
//                 more pixels than screen units on HiDPI displays)
// Colours multiply the image (white leaves it as it is); alpha 0 draws nothing.
#include <SDL.h>
#include <cstdint>
#include <string>
#include "platform/core/math.h"
#include "platform/render/texture_cache.h"

namespace sf {

struct Sprite;

class RenderContext {
public:
    RenderContext(SDL_Renderer* renderer, TextureCache& textures, Vec2 screenSize, Vec2 pixelSize);

    SDL_Renderer* Sdl() const { return _renderer; }
    TextureCache& Textures() const { return _textures; }
    Vec2 ScreenSize() const { return _screen; }
    Vec2 PixelSize() const { return _pixels; }
    // Output pixels per screen unit, per axis (1 except on HiDPI displays).
    Vec2 PixelsPerUnit() const { return _ppu; }

    // ---- screen units ----
    SDL_FPoint ToPixels(Vec2 screen) const;
    SDL_FRect ToPixels(Rect screen) const;
    void FillRect(Rect screen, Color color);
    // Corners in order around the quad.
    void FillQuad(const Vec2 (&corners)[4], Color color);
    // A straight band from a to b, widthA wide at a and widthB at b.
    void DrawLine(Vec2 a, Vec2 b, float widthA, float widthB, Color color);
    // The whole sprite stretched over `screen`.
    void DrawSprite(const Sprite& sprite, Rect screen, Color color = Color::White(), bool flipX = false,
                    bool flipY = false);
    // Part of the sprite stretched over `screen`; `source` is in the sprite's own pixels
    // (its width x height), from the top-left corner of the image.
    void DrawSpriteRegion(const Sprite& sprite, SDL_Rect source, Rect screen, Color color = Color::White());
    // Any texture (text, for one); `source` in texture pixels, nullptr for all of it.
    void DrawTexture(SDL_Texture* texture, Rect screen, Color color = Color::White(), const SDL_Rect* source = nullptr);
    // The sprite's texture for drawing about `pixels` large (output pixels).
    SpriteTexture TextureFor(const Sprite& sprite, Vec2 pixels);
    // Limits drawing to a rectangle until ClearClip.
    void SetClip(Rect screen);
    void ClearClip();

    // ---- output pixels ----
    // World to output pixels for the camera being drawn.
    const Affine2& WorldToPixels() const { return _worldToPixels; }
    void SetWorldToPixels(const Affine2& m) { _worldToPixels = m; }
    // The sprite's image mapped by `imageToPixels`, which takes the image's own pixels
    // (x right, y down from its top-left corner, width x height of the sprite).
    void DrawSpriteMapped(const Sprite& sprite, const Affine2& imageToPixels, Color color);
    // The one way a picture is placed, for world sprites and interface text alike: a
    // texture of texW x texH pixels (or its `source` part) over an image of `imageSize`
    // units placed by `imageToPixels` (image units, x right and y down from its
    // top-left corner, to output pixels), tinted by `color`. A copy that lands on the
    // texture's own size is a plain blit on whole pixels, so it stays sharp; a turned
    // one is a rotated copy; a sheared one, two triangles. `opaque`: every pixel of the
    // texture is fully opaque.
    void DrawTextureMapped(SDL_Texture* texture, int texW, int texH, const SDL_Rect* source, Vec2 imageSize,
                           const Affine2& imageToPixels, Color color, bool opaque = false);
    void FillQuadPixels(const SDL_FPoint (&corners)[4], Color color);

    // Whether something drawn since ForgetCover covers the whole picture with an opaque
    // image at full alpha, unclipped: nothing drawn before it shows.
    bool Covered() const { return _covered; }
    void ForgetCover() { _covered = false; }

    // Draw calls issued through this context (sprites, quads, textures).
    int64_t DrawCalls() const { return _drawCalls; }
    static SDL_Color ToSdl(Color c);

    // ---- signing ----
    // A signing pass draws nothing: every call below adds what it would have drawn to
    // the signature instead, so that two passes with the same signature draw the same
    // picture. Sprites sign their image and placement, not the texture the cache would
    // pick (the render system watches the cache apart).
    void SetSigning(bool signing) { _signing = signing; }
    bool Signing() const { return _signing; }
    uint64_t Signature() const { return _signature; }
    // What a drawer shows that its calls do not: the text behind a text texture, say,
    // whose texture may be a new one at the address of an old one.
    void Sign(const void* data, size_t bytes);
    void Sign(const std::string& text) { Sign(text.data(), text.size()); }
    template <class... T>
    void SignValues(const T&... values) {
        (Sign(&values, sizeof values), ...);
    }

    // ---- SDL's calls, as SDL has them; every picture reaches SDL through these ----
    void SetTextureTint(SDL_Texture* texture, SDL_Color tint);
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect& dst);
    void CopyF(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst);
    void CopyExF(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst, double angle,
                 SDL_RendererFlip flip);
    void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount);
    void SetDrawBlendMode(SDL_BlendMode mode);
    void FillRectF(const SDL_FRect& rect, SDL_Color color);
    void SetClipRect(const SDL_Rect* clip);

private:
    // `region`: part of the sprite in its own pixels (nullptr: all); imageToPixels maps
    // the region's pixels.
    void DrawImage(const Sprite& sprite, const SDL_Rect* region, const Affine2& imageToPixels, Color color);
    // A scaled copy, upright and unmirrored, tinted `tint` (already set on the texture).
    void CopyScaled(SDL_Texture* texture, const SDL_Rect& source, const SDL_FRect& dst, SDL_Color tint, bool opaque);
    // Scaled copies from this size up (destination pixels) take CopyScaled's way.
    static constexpr double kScratchPixels = 128.0 * 128.0;

    SDL_Renderer* _renderer;
    TextureCache& _textures;
    Vec2 _screen, _pixels, _ppu;
    Affine2 _worldToPixels;
    int64_t _drawCalls = 0;
    bool _signing = false;
    bool _software = false;  // the renderer is SDL's software one
    bool _clipped = false;
    bool _covered = false;
    uint64_t _signature = 14695981039346656037ull;  // FNV-1a
};

}  // namespace sf
