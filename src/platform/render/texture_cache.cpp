#include "platform/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <cstring>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <string_view>
#include <tuple>
#include <mutex>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/data/resources.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/svg_bands.h"

namespace sf {

namespace {

bool Near(int a, int b) { return std::abs(a - b) <= 1; }
std::string FileName(const Sprite& s) { return s.path + (s.vector ? ".svg" : ".png"); }

// Every pixel fully transparent.
bool Empty(SDL_Surface* s) {
    if (s->format->Amask == 0) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool empty = true;
    for (int y = 0; y < s->h && empty; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
        for (int x = 0; x < s->w && empty; ++x) {
            Uint32 p = 0;
            std::memcpy(&p, row + static_cast<size_t>(x) * s->format->BytesPerPixel, s->format->BytesPerPixel);
            empty = (p & s->format->Amask) == 0;
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return empty;
}

// Every pixel fully opaque: such an image (a backdrop's sky, a menu's background) is
// copied without blending, and hides whatever lies under it. A small part of the cost
// of making it.
bool Opaque(SDL_Surface* s) {
    if (s->format->Amask == 0) return true;
    if (s->format->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    const Uint32 a = s->format->Amask;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
        Uint32 all = a;
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = 0;
            std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
            all &= p;
        }
        opaque = (all & a) == a;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

// The decoded image, or nullptr with `error` set (empty when SDL gave no reason).
// SDL_image's SVG loader keeps no shared state, so an SVG decodes on any thread.
SDL_Surface* Decode(const std::string& file, bool vector, int width, int height, std::string& error) {
    SDL_ClearError();
    SDL_Surface* surface = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        surface = vector ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        error = SDL_GetError();
        return surface;
    }
    // An SVG whose body does not parse still gives a picture of its size, with nothing
    // in it: that is as broken as one that gives none.
    if (vector && Empty(surface)) {
        SDL_FreeSurface(surface);
        error = "nothing in it can be drawn (is its body broken?)";
        return nullptr;
    }
    return surface;
}

}  // namespace

// The bands of one big SVG made on several threads at once. Each band is a job of the
// image's id; the one finished last joins them and is the image's job from then on.
namespace {

// How a picture's pixels go from the rasteriser's format into the one it is kept in:
// as they are, or with red and blue trading places (the software renderer's own order
// is the other one); else it is kept as it is made, and converted where it is adopted.
struct PixelMove {
    uint32_t format = 0;  // kept in
    Uint32 rMask = 0, bMask = 0;
    int rShift = 0, bShift = 0;
    bool swap = false;
    Uint32 aMask = 0;
    PixelMove(const SDL_PixelFormat& from, uint32_t to) : format(from.format), aMask(from.Amask) {
        if (!to || to == from.format || from.BytesPerPixel != 4) return;
        SDL_PixelFormat* target = SDL_AllocFormat(to);
        if (!target) return;
        if (target->BytesPerPixel == 4 && target->Rmask == from.Bmask && target->Bmask == from.Rmask &&
            target->Gmask == from.Gmask && target->Amask == from.Amask && from.Rshift % 8 == 0 && from.Bshift % 8 == 0) {
            format = to;
            swap = true;
            rMask = from.Rmask, bMask = from.Bmask;
            rShift = from.Rshift, bShift = from.Bshift;
        }
        SDL_FreeFormat(target);
    }
    Uint32 operator()(Uint32 p) const {
        if (!swap) return p;
        return (p & ~(rMask | bMask)) | (((p & rMask) >> rShift) << bShift) | (((p & bMask) >> bShift) << rShift);
    }
};

// A 32-bit pixel's four channels spread into the four 16-bit lanes of a word, and back.
uint64_t Spread(Uint32 p) { return (p & 0x00ff00ffull) | (uint64_t(p & 0xff00ff00u) << 24); }
Uint32 Gather(uint64_t v) { return static_cast<Uint32>((v & 0x00ff00ffull) | ((v >> 24) & 0xff00ff00ull)); }

const Uint32* Row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
}
Uint32* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
}

// Rows [y0, y0 + count) of `src` (32-bit) written to `dst` from row `dstY` on, moved by
// `move`; when `upscale`, smoothly scaled up to twice the size as a linear filter
// does (every new pixel 9:3:3:1 of the four nearest old ones, the rows next to them
// read from `src` where it has them). What alpha every pixel written has and any has
// is and-ed into `all` and or-ed into `any`.
void WriteRows(const SDL_Surface* src, int y0, int count, SDL_Surface* dst, int dstY, bool upscale, const PixelMove& move,
               Uint32& all, Uint32& any) {
    const int w = src->w;
    if (!upscale) {
        for (int y = 0; y < count; ++y) {
            const Uint32* in = Row(src, y0 + y);
            Uint32* out = Row(dst, dstY + y);
            for (int x = 0; x < w; ++x) {
                const Uint32 p = move(in[x]);
                all &= p, any |= p;
                out[x] = p;
            }
        }
        all |= ~move.aMask, any &= move.aMask;
        return;
    }
    std::vector<uint64_t> lines(static_cast<size_t>(w) * 3);  // spread: the row above, the row, the row below
    uint64_t *above = lines.data(), *at = above + w, *below = at + w;
    const auto spread = [&](int y, uint64_t* out) {
        const Uint32* in = Row(src, std::clamp(y, 0, src->h - 1));
        for (int x = 0; x < w; ++x) out[x] = Spread(in[x]);
    };
    for (int y = y0; y < y0 + count; ++y) {
        spread(y - 1, above);
        spread(y, at);
        spread(y + 1, below);
        for (int half = 0; half < 2; ++half) {
            const uint64_t* other = half == 0 ? above : below;  // the nearer row for each new row
            Uint32* out = Row(dst, dstY + 2 * (y - y0) + half);
            uint64_t left = 3 * at[0] + other[0], mid = left;
            for (int x = 0; x < w; ++x) {
                const uint64_t right = x + 1 < w ? 3 * at[x + 1] + other[x + 1] : mid;  // a column at 4 times its value
                const Uint32 a = move(Gather(((3 * mid + left + 0x0008000800080008ull) >> 4) & 0x00ff00ff00ff00ffull));
                const Uint32 b = move(Gather(((3 * mid + right + 0x0008000800080008ull) >> 4) & 0x00ff00ff00ff00ffull));
                all &= a & b, any |= a | b;
                out[2 * x] = a;
                out[2 * x + 1] = b;
                left = mid, mid = right;
            }
        }
    }
    all |= ~move.aMask, any &= move.aMask;
}

}  // namespace

// The bands of one big SVG made on several threads at once, each written into the
// picture as it is made. Each band is a job of the picture's id; the one finished
// last hands the picture on as the picture's job.
struct BandSet {
    SvgBands plan;
    int count = 0;
    bool upscale = false;
    uint32_t format = 0;  // asked to be kept in
    std::atomic<int> left{0};
    std::mutex mutex;  // for what follows
    SDL_Surface* whole = nullptr;  // made by the first band done, in its format moved
    std::optional<PixelMove> move;
    std::string error;  // the first band's that failed
    bool failed = false;
    Uint32 all = ~0u, any = 0;
    ~BandSet() {
        if (whole) SDL_FreeSurface(whole);
    }
};

struct TextureCache::Job {
    uint64_t id = 0;
    bool world = false;  // asked for by the world, not by an overlay
    const Sprite* sprite = nullptr;
    std::string file, name;
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;  // the result
    std::string error;
    std::shared_ptr<BandSet> bands;  // one band of the image, when it is made in bands
    int band = 0;
    // Done to the image on the worker too, not to hold up the picture: a preview
    // (half the size asked) scaled up twice, so that it is drawn unscaled, the
    // renderer's own format, whether it is opaque.
    bool upscale = false;
    uint32_t format = 0;
    bool prepared = false, opaque = false;
};

namespace {

// Makes band `job.band` of its set; true when it was the last one, which then holds
// the picture (or why there is none).
bool MakeBand(TextureCache::Job& job) {
    BandSet& set = *job.bands;
    const BandRows rows(set.plan.height, set.count, job.band);
    SDL_ClearError();
    SDL_Surface* part = RasteriseBand(set.plan, rows);
    const bool usable = part && part->format->BytesPerPixel == 4 && part->w == set.plan.width && part->h >= rows.drawn;
    SDL_Surface* whole = nullptr;
    const PixelMove* move = nullptr;
    {
        std::lock_guard<std::mutex> lock(set.mutex);
        if (usable && !set.whole && !set.failed) {
            set.move.emplace(*part->format, set.format);
            const int k = set.upscale ? 2 : 1;
            set.whole = SDL_CreateRGBSurfaceWithFormat(0, k * set.plan.width, k * set.plan.height, 32, set.move->format);
        }
        if (!usable || !set.whole) {
            if (!set.failed) set.error = part ? "a band did not come out at its size" : SDL_GetError();
            set.failed = true;
        } else {
            whole = set.whole;
            move = &*set.move;
        }
    }
    if (whole) {
        Uint32 all = ~0u, any = 0;
        const int k = set.upscale ? 2 : 1;
        WriteRows(part, rows.first - rows.drawnFirst, rows.count, whole, k * rows.first, set.upscale, *move, all, any);
        std::lock_guard<std::mutex> lock(set.mutex);
        set.all &= all, set.any |= any;
    }
    if (part) SDL_FreeSurface(part);
    if (set.left.fetch_sub(1, std::memory_order_acq_rel) != 1) return false;
    std::lock_guard<std::mutex> lock(set.mutex);
    if (set.failed) {
        job.error = set.error;
    } else if (set.any == 0) {
        job.error = "nothing in it can be drawn (is its body broken?)";
    } else {
        job.surface = set.whole;
        set.whole = nullptr;
        job.opaque = (set.all & set.move->aMask) == set.move->aMask;
        job.prepared = true;
    }
    return true;
}

// A picture made whole on a worker: scaled up, moved into its format and looked over
// there, as the bands are.
void Prepare(TextureCache::Job& job) {
    if (!job.surface || job.prepared || job.surface->format->BytesPerPixel != 4) return;
    const PixelMove move(*job.surface->format, job.format);
    const int k = job.upscale ? 2 : 1;
    SDL_Surface* out = job.surface;
    if (job.upscale || move.swap) {
        out = SDL_CreateRGBSurfaceWithFormat(0, k * job.surface->w, k * job.surface->h, 32, move.format);
        if (!out) return;
    }
    Uint32 all = ~0u, any = 0;
    WriteRows(job.surface, 0, job.surface->h, out, 0, job.upscale, move, all, any);
    if (out != job.surface) {
        SDL_FreeSurface(job.surface);
        job.surface = out;
    }
    job.opaque = (all & move.aMask) == move.aMask;
    job.prepared = true;
}

}  // namespace

// Threads that rasterise SVGs; the thread waiting for results works on the queue too.
// Overlays' images go first, and the world's wait until none is queued or being made:
// a picture the overlays cover waits only for those. They are SDL's threads, so that
// SDL frees what it keeps per thread (its error message) when they end.
class TextureCache::Workers {
public:
    Workers() {
        const int n = std::clamp(SDL_GetCPUCount() - 1, 1, 7);
        for (int i = 0; i < n; ++i) {
            SDL_Thread* t = SDL_CreateThread(
                [](void* self) {
                    static_cast<Workers*>(self)->Loop();
                    return 0;
                },
                "images", this);
            if (t) _threads.push_back(t);
        }
    }
    size_t Threads() const { return _threads.size(); }
    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        for (SDL_Thread* t : _threads) SDL_WaitThread(t, nullptr);
        for (auto& job : _done)
            if (job->surface) SDL_FreeSurface(job->surface);
    }
    void Push(std::unique_ptr<Job> job) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            (job->world ? _world : _overlays).push_back(std::move(job));
        }
        _wake.notify_one();
    }
    // A finished job, or nullptr.
    std::unique_ptr<Job> TryNext() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _done.empty() ? nullptr : Pop(_done);
    }
    // A finished job; while there is none, the caller runs a queued one itself (one of
    // the world's only with `helpWorld`).
    std::unique_ptr<Job> Next(bool helpWorld) {
        std::unique_lock<std::mutex> lock(_mutex);
        while (true) {
            if (!_done.empty()) return Pop(_done);
            if (std::unique_ptr<Job> job = Take(helpWorld)) {
                Run(std::move(job), lock);  // a band may leave nothing finished yet
                continue;
            }
            _finished.wait(lock);
        }
    }

private:
    static std::unique_ptr<Job> Pop(std::deque<std::unique_ptr<Job>>& list) {
        std::unique_ptr<Job> job = std::move(list.front());
        list.pop_front();
        return job;
    }
    // The job to start now, if any; under the lock.
    std::unique_ptr<Job> Take(bool world) {
        if (!_overlays.empty()) {
            ++_overlaysRunning;
            return Pop(_overlays);
        }
        if (world && !_world.empty() && _overlaysRunning == 0) return Pop(_world);
        return nullptr;
    }
    // Makes the job's image without the lock and puts it with the finished ones.
    void Run(std::unique_ptr<Job> job, std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        bool finished = true;
        if (job->bands) finished = MakeBand(*job);
        else job->surface = Decode(job->file, true, job->width, job->height, job->error);
        if (finished) Prepare(*job);
        lock.lock();
        if (!job->world && --_overlaysRunning == 0) _wake.notify_all();
        if (finished) _done.push_back(std::move(job));
        _finished.notify_all();
    }
    void Loop() {
        std::unique_lock<std::mutex> lock(_mutex);
        while (!_stop) {
            if (std::unique_ptr<Job> job = Take(true)) Run(std::move(job), lock);
            else _wake.wait(lock);
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake, _finished;
    std::deque<std::unique_ptr<Job>> _overlays, _world, _done;
    int _overlaysRunning = 0;
    std::vector<SDL_Thread*> _threads;
    bool _stop = false;
};

TextureCache::TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {
    _settled.reserve(kSettlesPerFrame);
#ifdef __GLIBC__
    // glibc gives each thread that allocates a heap of its own and keeps the free end of
    // each, up to twice the biggest image: the threads to come (these workers, the
    // sound's) use the main thread's heap instead, which malloc_trim gives back whole.
    // Set before they first allocate.
    mallopt(M_ARENA_MAX, 1);
#endif
    SDL_RendererInfo info{};
    if (_renderer && SDL_GetRendererInfo(_renderer, &info) == 0) {
        if (info.max_texture_width > 0) _maxW = std::min(_maxW, info.max_texture_width);
        if (info.max_texture_height > 0) _maxH = std::min(_maxH, info.max_texture_height);
        // The software renderer rotates far faster with nearest sampling.
        _linear = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
        if (!_linear && info.num_texture_formats > 0 && SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0]))
            _softwareFormat = info.texture_formats[0];
    }
}

TextureCache::~TextureCache() {
    _held.clear();
    _workers.reset();
    Clear();
    if (_scratch) SDL_DestroyTexture(_scratch);
}

SDL_Texture* TextureCache::Scratch(int width, int height, uint32_t format) {
    if (_noScratch || width <= 0 || height <= 0) return nullptr;
    if (_scratch && _scratchW >= width && _scratchH >= height && _scratchFormat == format) return _scratch;
    if (_scratch) SDL_DestroyTexture(_scratch);
    _scratch = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    _scratchW = width, _scratchH = height, _scratchFormat = format;
    if (!_scratch) {
        _noScratch = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(_scratch, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(_scratch, SDL_ScaleModeNearest);
    return _scratch;
}

void TextureCache::Clear() {
    for (auto& [sprite, e] : _entries) Release(e);
    _entries.clear();
    _bytes = 0;
}

void TextureCache::Release(Entry& e) {
    for (Texture& t : e.textures) {
        if (t.job) continue;  // counted once it is made
        if (t.texture) SDL_DestroyTexture(t.texture);
        _bytes -= t.Bytes();
    }
    e.textures.clear();
    e.pending.clear();
}

size_t TextureCache::TextureCount() const {
    size_t n = 0;
    for (auto& [sprite, e] : _entries) n += e.textures.size();
    return n;
}

void TextureCache::BeginFrame(int64_t frame) {
    _frame = frame;
    int w = 0, h = 0;
    if (_renderer && SDL_GetRendererOutputSize(_renderer, &w, &h) == 0 && w > 0 && h > 0)
        _cap = std::clamp(3 * std::max(w, h) / 2, kMinCap, std::min(_maxW, _maxH));
}

void TextureCache::Fit(int& width, int& height) const {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int cap = std::min({_cap, _maxW, _maxH});
    if (width <= cap && height <= cap) return;
    // Same shape, so that the next frame's ask finds this texture.
    const double f = std::min(double(cap) / width, double(cap) / height);
    width = std::clamp(static_cast<int>(width * f), 1, cap);
    height = std::clamp(static_cast<int>(height * f), 1, cap);
}

void TextureCache::SetWorldScale(float pixelsPerUnit) {
    if (!(pixelsPerUnit > 0)) return;
    // Within half a percent: the same sizes to the pixel for any sprite made ahead.
    if (std::fabs(pixelsPerUnit - _worldScale) > 0.005f * pixelsPerUnit) {
        _worldScale = pixelsPerUnit;
        _worldScaleSince = _frame;
    }
}

void TextureCache::QueueAhead() {
    _ahead.clear();
    _aheadNext = 0;
    _aheadScale = _worldScale;
    _aheadGeneration = Resources::Generation();
    const auto add = [&](const Sprite* s, float sx, float sy) {
        if (!s || int64_t(s->width) * s->height > kAheadPixels || !(s->ppu > 0)) return;
        const float k = _worldScale / s->ppu;
        const int w = static_cast<int>(std::lround(static_cast<float>(s->width) * k * sx));
        const int h = static_cast<int>(std::lround(static_cast<float>(s->height) * k * sy));
        if (w >= 1 && h >= 1) _ahead.push_back({s, w, h});
    };
    // Loaded sprites by folder: a piece's other pictures (its damage, its animation
    // frames) lie beside the one its template shows.
    std::map<std::string_view, std::vector<const Sprite*>> folders;
    for (const Sprite* s : Resources::LoadedSprites()) {
        add(s, 1, 1);
        folders[std::string_view(s->path).substr(0, s->path.rfind('/') + 1)].push_back(s);
    }
    std::vector<std::pair<std::string_view, Vec2>> done;
    std::vector<const Object*> open(Resources::TemplateScene().Roots().begin(), Resources::TemplateScene().Roots().end());
    while (!open.empty()) {
        const Object* o = open.back();
        open.pop_back();
        for (const Object* child : o->Children()) open.push_back(child);
        const SpriteRenderer* r = o->GetComponent<SpriteRenderer>();
        if (!r || !r->sprite) continue;
        const Vec3 scale = o->LossyScale();
        const Vec2 k{std::fabs(scale.x), std::fabs(scale.y)};
        const std::string_view folder = std::string_view(r->sprite->path).substr(0, r->sprite->path.rfind('/') + 1);
        const auto same = [&](const auto& d) {
            return d.first == folder && std::fabs(d.second.x - k.x) < 1e-3f && std::fabs(d.second.y - k.y) < 1e-3f;
        };
        if (std::find_if(done.begin(), done.end(), same) != done.end()) continue;
        done.emplace_back(folder, k);
        for (const Sprite* s : folders[folder]) add(s, k.x, k.y);
    }
    std::sort(_ahead.begin(), _ahead.end(), [](const Ahead& a, const Ahead& b) {
        return std::tie(a.sprite, a.width, a.height) < std::tie(b.sprite, b.width, b.height);
    });
    _ahead.erase(std::unique(_ahead.begin(), _ahead.end(),
                             [](const Ahead& a, const Ahead& b) {
                                 return a.sprite == b.sprite && Near(a.width, b.width) && Near(a.height, b.height);
                             }),
                 _ahead.end());
}

void TextureCache::MakeAhead() {
    if (!makeAhead || exactSizes || _background || _worldScale <= 0) return;
    if (_aheadGeneration != Resources::Generation()) _ahead.clear(), _aheadNext = 0, _aheadScale = 0;
    if (_aheadScale != _worldScale && _frame - _worldScaleSince >= kSettleFrames) QueueAhead();
    int64_t pixels = 0;
    while (_aheadNext < _ahead.size() && pixels < kAheadPixelsPerFrame) {
        const Ahead a = _ahead[_aheadNext++];
        Entry& e = EntryFor(*a.sprite);
        if (e.broken) continue;
        if (Texture* t = a.sprite->vector ? Find(e, a.width, a.height) : e.textures.empty() ? nullptr : &e.textures.front()) {
            t->aheadScale = _aheadScale;
            continue;
        }
        if (e.textures.capacity() == 0) e.textures.reserve(4);
        const int64_t before = _rasterisations;
        if (Texture* t = Make(e, *a.sprite, a.sprite->vector ? a.width : 0, a.sprite->vector ? a.height : 0)) {
            t->lastUsed = _frame;
            t->aheadScale = _aheadScale;
            pixels += int64_t(t->width) * t->height;
        }
        _rasterisations = before;
        ++_aheadRasterisations;
    }
}

void TextureCache::EndFrame() {
    // A size settled on replaces the sizes the sprite was drawn from on the way there.
    for (const Sprite* sprite : _settled) {
        auto it = _entries.find(sprite);
        if (it == _entries.end()) continue;
        std::erase_if(it->second.textures, [&](const Texture& t) {
            if (t.lastUsed >= _frame || t.job || (t.aheadScale > 0 && t.aheadScale == _aheadScale)) return false;
            _bytes -= t.Bytes();
            SDL_DestroyTexture(t.texture);
            return true;
        });
    }
    _settled.clear();
    MakeAhead();
    if (_bytes <= budgetBytes) return;
    // Those made ahead for the world's present scale go last.
    struct Victim { bool ahead; int64_t lastUsed; Entry* entry; SDL_Texture* texture; };
    std::vector<Victim> victims;
    for (auto& [sprite, e] : _entries)
        for (Texture& t : e.textures)
            if (t.lastUsed < _frame && !t.job)
                victims.push_back({t.aheadScale > 0 && t.aheadScale == _aheadScale, t.lastUsed, &e, t.texture});
    std::sort(victims.begin(), victims.end(), [](const Victim& a, const Victim& b) {
        return a.ahead != b.ahead ? b.ahead : a.lastUsed < b.lastUsed;
    });
    for (const Victim& v : victims) {
        if (_bytes <= budgetBytes / 4 * 3) break;
        auto& list = v.entry->textures;
        auto it = std::find_if(list.begin(), list.end(), [&](const Texture& t) { return t.texture == v.texture; });
        if (it == list.end()) continue;
        _bytes -= it->Bytes();
        SDL_DestroyTexture(it->texture);
        list.erase(it);
    }
}

void TextureCache::BucketSize(int sourceWidth, int sourceHeight, int width, int height, int& outW, int& outH) {
    const double sw = std::max(1, sourceWidth), sh = std::max(1, sourceHeight);
    const double k = std::max(width / sw, height / sh);
    const double steps = std::ceil(std::log2(std::max(k, 1e-6)) * 4 - 1e-9);
    const double kb = std::exp2(steps / 4);
    outW = std::max(1, static_cast<int>(std::lround(sw * kb)));
    outH = std::max(1, static_cast<int>(std::lround(sh * kb)));
}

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
        if ((!t.preview && Near(t.width, width) && Near(t.height, height)) || (Near(t.askW, width) && Near(t.askH, height)))
            return &t;
    return nullptr;
}

TextureCache::Texture* TextureCache::Make(Entry& e, const Sprite& sprite, int width, int height, bool preview) {
    if (width > _maxW || height > _maxH) {
        const double f = std::min(double(_maxW) / width, double(_maxH) / height);
        width = std::max(1, static_cast<int>(width * f));
        height = std::max(1, static_cast<int>(height * f));
    }
    ++_rasterisations;
    Texture t;
    t.lastUsed = _frame;
    t.askW = width;
    t.askH = height;
    if (_background && sprite.vector && (_passJobs > 0 || int64_t(width) * height >= kBackgroundPixels) &&
        BackgroundThreads()) {
        t.job = _nextJob++;
        t.width = width;
        t.height = height;
        const std::shared_ptr<BandSet> bands = PlanBands(sprite, width, height, preview);
        if (bands) ++_bandedRasterisations;
        for (int band = 0; band < (bands ? bands->count : 1); ++band) {
            auto job = std::make_unique<Job>();
            job->id = t.job;
            job->sprite = &sprite;
            job->file = sprite.file.string();
            job->name = FileName(sprite);
            job->width = width;
            job->height = height;
            job->world = !_overlays;
            job->bands = bands;
            job->band = band;
            job->upscale = preview;
            job->format = _softwareFormat;
            if (job->world) _held.push_back(std::move(job));
            else _workers->Push(std::move(job));
        }
        _outstanding.push_back(t.job);
        ++_passJobs;
        ++_backgroundRasterisations;
        e.textures.push_back(t);
        return &e.textures.back();
    }
    std::string error;
    SDL_Surface* surface = Decode(sprite.file.string(), sprite.vector, width, height, error);
    if (!Adopt(t, FileName(sprite), surface, error)) {
        Release(e);
        e.broken = true;
        return nullptr;
    }
    e.textures.push_back(t);
    return &e.textures.back();
}

bool TextureCache::Adopt(Texture& t, const std::string& name, SDL_Surface* surface, const std::string& error,
                         const bool* opaque) {
    SDL_Texture* texture = nullptr;
    std::string why = error;
    if (surface && surface->w > 0 && surface->h > 0) {
        // The software renderer blends and scales several times faster between images
        // of the picture's own channel order than across orders.
        if (_softwareFormat && surface->format->format != _softwareFormat)
            if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, _softwareFormat, 0)) {
                SDL_FreeSurface(surface);
                surface = converted;
            }
        texture = SDL_CreateTextureFromSurface(_renderer, surface);
        if (!texture) why = SDL_GetError();
    }
    if (!texture) {
        Log::Error(name + ": cannot be drawn: " + (why.empty() ? "no image" : why));
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // A preview is smoothed for the few frames it shows; a texture at the size cap is not,
    // as smoothing a backdrop bigger than the window costs the software renderer a
    // frame's time.
    SDL_SetTextureScaleMode(texture, _linear || t.preview ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    t.texture = texture;
    t.width = surface->w;
    t.height = surface->h;
    t.opaque = opaque ? *opaque : Opaque(surface);
    t.job = 0;
    SDL_FreeSurface(surface);
    _bytes += t.Bytes();
    return true;
}

void TextureCache::BeginBackground() {
    while (_workers) {
        std::unique_ptr<Job> job = _workers->TryNext();
        if (!job) break;
        Complete(std::move(job));
    }
    _background = true;
    _overlays = false;
    _passJobs = 0;
    _lacked.clear();
    _lackedOverlays.clear();
    _lackedWorld = false;
}

void TextureCache::BeginOverlays() { _overlays = true; }

void TextureCache::EndBackground() { _background = _overlays = false; }

std::shared_ptr<BandSet> TextureCache::PlanBands(const Sprite& sprite, int width, int height, bool preview) {
    const int64_t pixels = int64_t(width) * height;
    const int threads = _workers ? static_cast<int>(_workers->Threads()) : 0;
    // The thread that waits for the picture makes bands too.
    const int count = static_cast<int>(std::min<int64_t>(threads + 1, pixels / kBandPixels));
    if (count < 2) return nullptr;
    std::string text;
    if (std::FILE* f = std::fopen(sprite.file.c_str(), "rb")) {
        char buf[65536];
        size_t got = 0;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
        std::fclose(f);
    }
    std::optional<SvgBands> plan = PlanSvgBands(text, width, height);
    if (!plan || plan->height < count) return nullptr;
    auto set = std::make_shared<BandSet>();
    set->plan = std::move(*plan);
    set->count = count;
    set->upscale = preview;
    set->format = _softwareFormat;
    set->left = count;
    return set;
}

bool TextureCache::BackgroundThreads() {
    if (!_workers) _workers = std::make_unique<Workers>();
    return _workers->Threads() > 0;
}

void TextureCache::StartWorld() {
    for (auto& job : _held) _workers->Push(std::move(job));
    _held.clear();
}

bool TextureCache::Outstanding(uint64_t job) const {
    return std::find(_outstanding.begin(), _outstanding.end(), job) != _outstanding.end();
}

TextureCache::Texture* TextureCache::Complete(std::unique_ptr<Job> job) {
    std::erase(_outstanding, job->id);
    auto it = _entries.find(job->sprite);
    Texture* slot = nullptr;
    if (it != _entries.end())
        for (Texture& t : it->second.textures)
            if (t.job == job->id) slot = &t;
    if (!slot) {  // let go of meanwhile (Clear, a reloaded sprite, a broken size)
        if (job->surface) SDL_FreeSurface(job->surface);
        return nullptr;
    }
#ifdef __GLIBC__
    const bool big = job->surface && int64_t(job->surface->w) * job->surface->h >= kBackgroundPixels * 4;
#endif
    const bool made = Adopt(*slot, job->name, job->surface, job->error, job->prepared ? &job->opaque : nullptr);
#ifdef __GLIBC__
    // Its pages go back to the system rather than wait in the heap for the next image:
    // images made several at once would raise the memory peak.
    if (big) malloc_trim(0);
#endif
    if (!made) {
        Release(it->second);
        it->second.broken = true;
        return nullptr;
    }
    return slot;
}

TextureCache::Texture* TextureCache::WaitFor(uint64_t job, bool helpWorld) {
    if (helpWorld) StartWorld();
    while (Outstanding(job)) {
        std::unique_ptr<Job> next = _workers->Next(helpWorld);
        const uint64_t id = next->id;
        Texture* t = Complete(std::move(next));
        if (id == job) return t;
    }
    return nullptr;
}

void TextureCache::WaitForOverlays() {
    for (uint64_t job : _lackedOverlays) WaitFor(job, false);
}

void TextureCache::WaitForLacked() {
    for (uint64_t job : _lacked) WaitFor(job, true);
}

SpriteTexture TextureCache::Use(Texture* t) {
    if (!t) return {};
    if (t->job) {
        if (_background) {
            if (std::find(_lacked.begin(), _lacked.end(), t->job) == _lacked.end()) {
                _lacked.push_back(t->job);
                if (_overlays) _lackedOverlays.push_back(t->job);
            }
            _lackedWorld = _lackedWorld || !_overlays;
            t->lastUsed = _frame;
            return {};
        }
        t = WaitFor(t->job, true);
        if (!t) return {};
    }
    t->lastUsed = _frame;
    return {t->texture, t->width, t->height, t->opaque};
}

SpriteTexture TextureCache::Get(const Sprite& sprite, int width, int height) {
    Fit(width, height);
    Entry& e = EntryFor(sprite);
    if (e.broken) return {};
    if (!sprite.vector) return Use(e.textures.empty() ? Make(e, sprite, 0, 0) : &e.textures.front());
    if (Texture* t = Find(e, width, height)) return Use(t);
    if (exactSizes) return Use(Make(e, sprite, width, height));

    std::erase_if(e.pending, [&](const Pending& p) { return p.last < _frame - 1; });
    // Within a pixel: a size scaled down to the cap, or one gliding by less than a pixel,
    // may round either way from frame to frame and still has to settle.
    auto p = std::find_if(e.pending.begin(), e.pending.end(),
                          [&](const Pending& q) { return Near(q.width, width) && Near(q.height, height); });
    if (p == e.pending.end()) {
        e.pending.push_back({width, height, _frame, _frame});
        p = e.pending.end() - 1;
    }
    p->last = _frame;
    if (_settlesFrame != _frame) {
        _settlesFrame = _frame;
        _settlesThisFrame = 0;
    }
    const bool settled = _frame - p->since >= kSettleFrames && _settlesThisFrame < kSettlesPerFrame;
    if (e.textures.empty() || settled) {
        if (settled) {
            ++_settlesThisFrame;
            if (_settled.size() < _settled.capacity()) _settled.push_back(&sprite);
        }
        if (!settled && sprite.vector && int64_t(width) * height >= kPreviewPixels) {
            // A big picture's first sight (a splash, a backdrop): half the size now, a
            // quarter of the work, drawn smoothly scaled until its size has held.
            Texture* t = Make(e, sprite, (width + 1) / 2, (height + 1) / 2, true);
            if (t) {
                t->preview = true;
                if (t->texture) SDL_SetTextureScaleMode(t->texture, SDL_ScaleModeLinear);
            }
            return Use(t);
        }
        e.pending.erase(p);
        return Use(Make(e, sprite, width, height));
    }
    // Still changing: draw scaled from what is there, or from the size bucket.
    Texture* best = nullptr;
    for (Texture& t : e.textures)
        if (t.width + 1 >= width && t.height + 1 >= height && t.width <= 2 * width + 1 &&
            (!best || t.width < best->width))
            best = &t;
    if (best) return Use(best);
    for (Texture& t : e.textures)
        if (t.preview) return Use(&t);
    int bw = 0, bh = 0;
    BucketSize(sprite.width, sprite.height, width, height, bw, bh);
    Fit(bw, bh);
    if (Texture* t = Find(e, bw, bh)) return Use(t);
    return Use(Make(e, sprite, bw, bh));
}

}  // namespace sf



