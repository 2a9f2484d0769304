/*
 * Turns sprite files into SDL textures on demand and decides which sizes to keep. Get finds the
 * sprite's entry, reuses a texture that fits or has Make decode one, and stamps it with the
 * current frame through Use. BeginFrame sets that frame number, which drives both the settling of
 * sizes and the eviction in EndFrame. _bytes counts four bytes per pixel held, so it has to follow
 * each creation and destruction of a texture.
 */
#include "platform/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include "platform/log.h"
#include "platform/resources.h"

namespace sf {

namespace {
// One pixel of slack absorbs rounding: a request for 100 accepts 99 to 101.
bool Near(int a, int b) { return std::abs(a - b) <= 1; }
std::string FileName(const Sprite& s) { return s.path + (s.vector ? ".svg" : ".png"); }
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {
    SDL_RendererInfo info{};
    if (_renderer && SDL_GetRendererInfo(_renderer, &info) == 0) {
        if (info.max_texture_width > 0) _maxW = std::min(_maxW, info.max_texture_width);
        if (info.max_texture_height > 0) _maxH = std::min(_maxH, info.max_texture_height);
        // The software renderer rotates far faster with nearest sampling.
        _linear = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    }
}

// Has to run before SDL_DestroyRenderer, which frees the renderer's textures itself.
TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
    for (auto& [sprite, e] : _entries) Release(e);
    _entries.clear();
    _bytes = 0;
}

void TextureCache::Release(Entry& e) {
    for (Texture& t : e.textures) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        _bytes -= static_cast<size_t>(t.width) * t.height * 4;
    }
    e.textures.clear();
    e.pending.clear();
}

size_t TextureCache::TextureCount() const {
    size_t n = 0;
    for (auto& [sprite, e] : _entries) n += e.textures.size();
    return n;
}

void TextureCache::BeginFrame(int64_t frame) { _frame = frame; }

// Spares textures used in the current frame, even if that leaves the cache over budget. Going down
// to three quarters (40 MB to 30 MB) keeps the next new texture from setting off another eviction.
void TextureCache::EndFrame() {
    if (_bytes <= budgetBytes) return;
    struct Victim { int64_t lastUsed; Entry* entry; SDL_Texture* texture; };
    std::vector<Victim> victims;
    for (auto& [sprite, e] : _entries)
        for (Texture& t : e.textures)
            if (t.lastUsed < _frame) victims.push_back({t.lastUsed, &e, t.texture});
    std::sort(victims.begin(), victims.end(), [](const Victim& a, const Victim& b) { return a.lastUsed < b.lastUsed; });
    for (const Victim& v : victims) {
        if (_bytes <= budgetBytes / 4 * 3) break;
        auto& list = v.entry->textures;
        auto it = std::find_if(list.begin(), list.end(), [&](const Texture& t) { return t.texture == v.texture; });
        if (it == list.end()) continue;
        _bytes -= static_cast<size_t>(it->width) * it->height * 4;
        SDL_DestroyTexture(it->texture);
        list.erase(it);
    }
}

void TextureCache::BucketSize(int sourceWidth, int sourceHeight, int width, int height, int& outW, int& outH) {
    const double sw = std::max(1, sourceWidth), sh = std::max(1, sourceHeight);
    const double k = std::max(width / sw, height / sh);
    // A 100x50 source drawn at 130x65 has k = 1.3; log2 times 4 is about 1.51, rounded up to 2
    // steps, so the scale is 1.414 and the result 141x71. The 1e-9 keeps rounding error from
    // lifting an exact step to the next.
    const double steps = std::ceil(std::log2(std::max(k, 1e-6)) * 4 - 1e-9);
    const double kb = std::exp2(steps / 4);
    outW = std::max(1, static_cast<int>(std::lround(sw * kb)));
    outH = std::max(1, static_cast<int>(std::lround(sh * kb)));
}

// Entries are keyed by address, so a different path at a known address drops the old textures and
// clears broken.
TextureCache::Entry& TextureCache::EntryFor(const Sprite& sprite) {
    Entry& e = _entries[&sprite];
    if (e.file.native() != sprite.file.native()) {
        Release(e);
        e.broken = false;
        e.file = sprite.file;
    }
    return e;
}

TextureCache::Texture* TextureCache::Find(Entry& e, int width, int height) {
    for (Texture& t : e.textures)
        if (Near(t.width, width) && Near(t.height, height)) return &t;
    return nullptr;
}

TextureCache::Texture* TextureCache::Make(Entry& e, const Sprite& sprite, int width, int height) {
    // A bucket size can exceed the limit although Get clamps the request; one factor for both
    // sides keeps the shape. A PNG passes 0x0 and skips this.
    if (width > _maxW || height > _maxH) {
        const double f = std::min(double(_maxW) / width, double(_maxH) / height);
        width = std::max(1, static_cast<int>(width * f));
        height = std::max(1, static_cast<int>(height * f));
    }
    ++_rasterisations;
    SDL_ClearError();
    SDL_Surface* surface = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(sprite.file.string().c_str(), "rb")) {
        surface = sprite.vector ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
    }
    SDL_Texture* texture = nullptr;
    if (surface && surface->w > 0 && surface->h > 0) texture = SDL_CreateTextureFromSurface(_renderer, surface);
    // A failure also drops the sprite's other textures; broken then stops Get from retrying until
    // the path changes or Clear runs.
    if (!texture) {
        Log::Error(FileName(sprite) + ": cannot be drawn: " + (SDL_GetError()[0] ? SDL_GetError() : "no image"));
        if (surface) SDL_FreeSurface(surface);
        Release(e);
        e.broken = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, _linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    Texture t;
    t.texture = texture;
    t.width = surface->w;
    t.height = surface->h;
    t.lastUsed = _frame;
    SDL_FreeSurface(surface);
    _bytes += static_cast<size_t>(t.width) * t.height * 4;
    e.textures.push_back(t);
    return &e.textures.back();
}

SpriteTexture TextureCache::Use(Texture* t) {
    if (!t) return {};
    t->lastUsed = _frame;
    return {t->texture, t->width, t->height};
}

SpriteTexture TextureCache::Get(const Sprite& sprite, int width, int height) {
    width = std::clamp(width, 1, _maxW);
    height = std::clamp(height, 1, _maxH);
    Entry& e = EntryFor(sprite);
    if (e.broken) return {};
    if (!sprite.vector) return Use(e.textures.empty() ? Make(e, sprite, 0, 0) : &e.textures.front());
    if (Texture* t = Find(e, width, height)) return Use(t);

    // Dropping sizes not asked for since the previous frame makes `since` the start of an unbroken
    // run.
    std::erase_if(e.pending, [&](const Pending& p) { return p.last < _frame - 1; });
    auto p = std::find_if(e.pending.begin(), e.pending.end(),
                          [&](const Pending& q) { return q.width == width && q.height == height; });
    if (p == e.pending.end()) {
        e.pending.push_back({width, height, _frame, _frame});
        p = e.pending.end() - 1;
    }
    p->last = _frame;
    if (_settlesFrame != _frame) {
        _settlesFrame = _frame;
        _settlesThisFrame = 0;
    }
    // A size first asked for in frame 10 settles in frame 22 at the earliest. If the frame's quota
    // is spent, it stays pending for a later one.
    const bool settled = _frame - p->since >= kSettleFrames && _settlesThisFrame < kSettlesPerFrame;
    if (e.textures.empty() || settled) {
        if (settled) ++_settlesThisFrame;
        e.pending.erase(p);
        return Use(Make(e, sprite, width, height));
    }
    // Still changing: draw scaled from what is there, or from the size bucket.
    Texture* best = nullptr;
    // Picks the narrowest texture that covers the request, give or take a pixel, without being
    // over about twice as wide: for 100x50, 141x71 qualifies and 300x150 does not.
    for (Texture& t : e.textures)
        if (t.width + 1 >= width && t.height + 1 >= height && t.width <= 2 * width + 1 &&
            (!best || t.width < best->width))
            best = &t;
    if (best) return Use(best);
    int bw = 0, bh = 0;
    BucketSize(sprite.width, sprite.height, width, height, bw, bh);
    if (Texture* t = Find(e, bw, bh)) return Use(t);
    return Use(Make(e, sprite, bw, bh));
}

}  // namespace sf
