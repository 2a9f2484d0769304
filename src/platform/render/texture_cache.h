#pragma once
// Sprite textures, rasterised once per (sprite, pixel size) and kept.
//
// An SVG is rasterised at the size it is drawn at, so that a still picture blits
// unscaled (the software renderer's fast path). While a size keeps changing (a zoom
// gliding), the sprite is drawn scaled from a texture it already has or from one made
// at a size bucket (quarter octaves, rounded up); the exact size is made once it has
// been asked for kSettleFrames frames running, at most kSettlesPerFrame a frame. An SVG
// first drawn at kPreviewPixels or more is made at half that size to begin with (a
// quarter of the work), until the exact size is made in the same way. A PNG
// has one texture at its own size. Textures not drawn lately go when the cache grows
// past its budget.
//
// Sizes are also made ahead, so that what the world shows next (an animation's next
// frame, a damage sprite, a particle) is there before it is first drawn: once the
// world's scale (pixels per world unit) has held for kSettleFrames frames, every loaded
// sprite of at most kAheadPixels source pixels is made at that scale, and the sprite of
// each template object at that object's scale too, a few a frame at the end of frames.
//
// An image that cannot be decoded draws nothing; it is logged once, with its file.
//
// A picture may take more than one pass (BeginBackground .. EndBackground first): in
// the first, SVGs too big to rasterise on the spot are rasterised on worker threads
// while the rest is drawn, and Get gives nothing for them; a later pass draws them,
// once waited for. That is how the first picture, which needs every image at once, is
// made. Images of the world that the overlays hide may stay unfinished past the
// picture (see RenderSystem); until they are done, a pass outside BeginBackground ..
// EndBackground that asks for one waits for it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace sf {

struct Sprite;

struct SpriteTexture {
    SDL_Texture* texture = nullptr;  // nullptr: nothing to draw
    int width = 0, height = 0;       // texture pixels
    bool opaque = false;             // every pixel fully opaque
};

class TextureCache {
public:
    static constexpr int kSettleFrames = 12;
    static constexpr int kSettlesPerFrame = 8;
    static constexpr int kMaxSize = 4096;
    // No side longer than one and a half times the window's (nor than kMinCap below
    // that): a backdrop drawn far bigger than the window is drawn scaled from one of
    // that size, which keeps a level's backdrops to a few tens of megabytes.
    static constexpr int kMinCap = 1024;
    static constexpr int64_t kPreviewPixels = 512 * 512;

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Frames are counted by the draw loop; a second pass over the same frame (a
    // screenshot) makes the same choices as the first.
    void BeginFrame(int64_t frame);
    void EndFrame();

    // Images made from here on, up to EndBackground, may be made on worker threads:
    // those of at least kBackgroundPixels, and any after one in the same pass. Images
    // finished since the last pass get their textures first.
    static constexpr int64_t kBackgroundPixels = 256 * 256;
    void BeginBackground();
    // What is asked for from here on is drawn over the world (overlays).
    void BeginOverlays();
    void EndBackground();
    // The pass lacked images still being made: any, any of the world, any over it.
    bool Lacked() const { return !_lacked.empty(); }
    bool LackedWorld() const { return _lackedWorld; }
    bool LackedOverlays() const { return !_lackedOverlays.empty(); }
    // The world's images wait to be started until this, or until one is waited for, so
    // that the overlays' are made first.
    void StartWorld();
    // Waits for the images that the pass lacked over the world, or for all it lacked,
    // and makes their textures.
    void WaitForOverlays();
    void WaitForLacked();

    // The texture to draw `sprite` with at about width x height pixels now.
    SpriteTexture Get(const Sprite& sprite, int width, int height);

    // The scale the world is drawn at this frame (pixels per world unit).
    void SetWorldScale(float pixelsPerUnit);
    static constexpr int64_t kAheadPixels = 256 * 256;
    static constexpr int64_t kAheadPixelsPerFrame = 128 * 128;  // made, at most, past the first
    bool makeAhead = true;
    // Sizes still to be made ahead.
    size_t AheadQueued() const { return _ahead.size() - _aheadNext; }

    // Images decoded so far when asked for (each SVG size counts once), how many of
    // them on workers, and how many were made ahead.
    int64_t Rasterisations() const { return _rasterisations; }
    int64_t AheadRasterisations() const { return _aheadRasterisations; }
    int64_t BackgroundRasterisations() const { return _backgroundRasterisations; }
    int64_t BandedRasterisations() const { return _bandedRasterisations; }  // of those, made in bands
    size_t TextureCount() const;
    size_t Bytes() const { return _bytes; }
    // Software textures live in system memory: 40 MB holds a level's frame at
    // 1280x720 with room for a zoom, and keeps the game well inside its memory goal.
    size_t budgetBytes = size_t(40) << 20;
    // Pictures drawn one at a time with nothing moving between them (headless runs
    // that draw only their screenshots): every size is made exactly at once, the
    // picture a window shows once its sizes have settled.
    bool exactSizes = false;
    void Clear();

    // A picture-sized image to draw into and copy from (see RenderContext), made in the
    // renderer's format `format` and kept; nullptr where the renderer cannot draw into one.
    SDL_Texture* Scratch(int width, int height, uint32_t format);

    // The bucket a size falls in: both sides scaled by the same power of 2^(1/4).
    static void BucketSize(int sourceWidth, int sourceHeight, int width, int height, int& outW, int& outH);

private:
    // Starts the workers on first use; false where no thread can be made (a browser
    // page): images are then made where they are asked for, as small ones always are.
    bool BackgroundThreads();
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int askW = 0, askH = 0;  // the size asked for: an SVG keeps its own shape within it
        int64_t lastUsed = 0;
        float aheadScale = 0;  // of the sizes made ahead at this world scale: evicted last
        // Half the size first asked for, until that size is made; one made on a worker
        // is scaled up to twice that, so it is found by the size asked for it only.
        bool preview = false;
        bool opaque = false;
        uint64_t job = 0;  // being made on a worker thread: no texture yet
        size_t Bytes() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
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
    // Brings a size inside the biggest texture made, keeping its shape.
    void Fit(int& width, int& height) const;
    // A preview made on a worker comes back scaled up to twice its size.
    Texture* Make(Entry& e, const Sprite& sprite, int width, int height, bool preview = false);
    // Makes `t` the texture of a decoded image (the surface is freed here); false, after
    // logging why, when there is none.
    bool Adopt(Texture& t, const std::string& name, SDL_Surface* surface, const std::string& error,
               const bool* opaque = nullptr);
    SpriteTexture Use(Texture* t);
    void Release(Entry& e);
    void QueueAhead();
    void MakeAhead();

public:
    struct Job;
    // An image of at least twice this is made in bands of about this many pixels, on
    // as many threads as there are.
    static constexpr int64_t kBandPixels = 48 * 1024;

private:
    class Workers;
    std::shared_ptr<struct BandSet> PlanBands(const Sprite& sprite, int width, int height, bool preview);
    // Gives a finished job's image to its texture: the texture, or nullptr when it is
    // gone meanwhile or the image is broken.
    Texture* Complete(std::unique_ptr<Job> job);
    // Waits for the job, finishing others meanwhile and running queued ones (the
    // world's only with `helpWorld`); its texture or nullptr.
    Texture* WaitFor(uint64_t job, bool helpWorld);
    bool Outstanding(uint64_t job) const;
    std::unique_ptr<Workers> _workers;
    std::vector<uint64_t> _outstanding;  // jobs not yet completed
    std::vector<std::unique_ptr<Job>> _held;  // the world's, not yet started (StartWorld)
    uint64_t _nextJob = 1;
    bool _background = false, _overlays = false;
    int _passJobs = 0;                   // made on workers since BeginBackground
    std::vector<uint64_t> _lacked;       // jobs the pass asked for and did not get
    std::vector<uint64_t> _lackedOverlays;
    bool _lackedWorld = false;

    SDL_Renderer* _renderer;
    std::unordered_map<const Sprite*, Entry> _entries;
    int64_t _frame = 0;
    int64_t _settlesFrame = -1;
    int _settlesThisFrame = 0;
    int64_t _rasterisations = 0;
    int64_t _backgroundRasterisations = 0;
    int64_t _bandedRasterisations = 0;
    int64_t _aheadRasterisations = 0;
    struct Ahead {
        const Sprite* sprite;
        int width, height;
    };
    std::vector<Ahead> _ahead;
    std::vector<const Sprite*> _settled;  // sprites given their settled size this frame
    size_t _aheadNext = 0;
    uint64_t _aheadGeneration = 0;
    float _worldScale = 0, _aheadScale = 0;
    int64_t _worldScaleSince = 0;
    size_t _bytes = 0;
    int _maxW = kMaxSize, _maxH = kMaxSize;
    int _cap = kMaxSize;
    bool _linear = true;
    uint32_t _softwareFormat = 0;  // the software renderer's own format with alpha
    SDL_Texture* _scratch = nullptr;
    int _scratchW = 0, _scratchH = 0;
    uint32_t _scratchFormat = 0;
    bool _noScratch = false;  // the renderer refused one
};

}  // namespace sf
