#pragma once
// Sprite textures, rasterised once per (sprite, pixel size) and kept.
//
// An SVG is rasterised at the size it is drawn at, so that a still picture blits
// unscaled (the software renderer's fast path). While a size keeps changing (a zoom
// gliding), the sprite is drawn scaled from a texture it already has or from one made
// at a size bucket (quarter octaves, rounded up); the exact size is made once it has
// been asked for kSettleFrames frames running, at most kSettlesPerFrame a frame. A PNG
// has one texture at its own size. Textures not drawn lately go when the cache grows
// past its budget.
//
// An image that cannot be decoded draws nothing; it is logged once, with its file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace sf {

struct Sprite;

struct SpriteTexture {
    SDL_Texture* texture = nullptr;  // nullptr: nothing to draw
    int width = 0, height = 0;       // texture pixels
};

class TextureCache {
public:
    static constexpr int kSettleFrames = 12;
    static constexpr int kSettlesPerFrame = 8;
    static constexpr int kMaxSize = 4096;

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Frames are counted by the draw loop; a second pass over the same frame (a
    // screenshot) makes the same choices as the first.
    void BeginFrame(int64_t frame);
    void EndFrame();

    // The texture to draw `sprite` with at about width x height pixels now.
    SpriteTexture Get(const Sprite& sprite, int width, int height);

    // Images decoded so far (each SVG size counts once).
    int64_t Rasterisations() const { return _rasterisations; }
    size_t TextureCount() const;
    size_t Bytes() const { return _bytes; }
    // Software textures live in system memory: 40 MB holds a level's frame at
    // 1280x720 with room for a zoom, and keeps the game well inside its memory goal.
    size_t budgetBytes = size_t(40) << 20;
    void Clear();

    // The bucket a size falls in: both sides scaled by the same power of 2^(1/4).
    static void BucketSize(int sourceWidth, int sourceHeight, int width, int height, int& outW, int& outH);

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int64_t lastUsed = 0;
    };
    struct Pending {
        int width = 0, height = 0;
        int64_t since = 0, last = 0;
    };
    struct Entry {
        std::filesystem::path file;  // guards against a reloaded sprite at the same address
        bool broken = false;
        std::vector<Texture> textures;
        std::vector<Pending> pending;
    };
    Entry& EntryFor(const Sprite& sprite);
    Texture* Find(Entry& e, int width, int height);
    Texture* Make(Entry& e, const Sprite& sprite, int width, int height);
    SpriteTexture Use(Texture* t);
    void Release(Entry& e);

    SDL_Renderer* _renderer;
    std::unordered_map<const Sprite*, Entry> _entries;
    int64_t _frame = 0;
    int64_t _settlesFrame = -1;
    int _settlesThisFrame = 0;
    int64_t _rasterisations = 0;
    size_t _bytes = 0;
    int _maxW = kMaxSize, _maxH = kMaxSize;
    bool _linear = true;
};

}  // namespace sf
