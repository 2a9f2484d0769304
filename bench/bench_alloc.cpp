// Heap allocations per frame of the whole application (every module, the software
// renderer at 1280x720, headless) in the heaviest level: once the level is at rest
// with a bird waiting, and while a launched bird flies. Counted with a replaced
// global operator new; the goal is none in either state.
//
// Beside that count, the C libraries' own heap calls (malloc, calloc and realloc that
// do not come from operator new: SDL, its software renderer, libc) are counted and
// printed apart, and so are the calls of either kind made on other threads (audio).
//
//   bench_alloc [--frames N] [--where]
//
// --frames N: frames counted in each state (default 120 / 40).
// --where: also prints, for each state, the call stacks that allocated most on the
//          main thread (symbols through addr2line).
//
// Prints per state: "allocations per frame, STATE: A (B bytes) over N frames", then
// "  C library heap calls outside operator new, STATE: ..." and
// "  of both, made on other threads, STATE: ...".
#include <unistd.h>
#include <SDL.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>
#include "headless_game.h"
#include "level_setup.h"
#include "pieces/bird_vorl.h"
#include "platform/app/app.h"
#include "platform/core/log.h"
#include "screens/home_script.h"

// glibc's allocator under its own names, so that malloc can be replaced here and still
// reach it (the sanitizers bring their own malloc: there only operator new is counted).
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {

enum Kind { kNew, kMalloc, kKinds };
struct Tally {
    std::atomic<size_t> calls{0}, bytes{0};
    void Add(size_t n) {
        calls.fetch_add(1, std::memory_order_relaxed);
        bytes.fetch_add(n, std::memory_order_relaxed);
    }
};
std::atomic<bool> g_counting{false};
Tally g_tally[kKinds], g_others;  // g_others: the part of both made off the main thread
thread_local bool t_main = false;

// --where: call stacks of the main thread's counted calls, in a fixed table so that
// recording one allocates nothing itself.
constexpr int kDepth = 14;
struct Site {
    Kind kind;
    void* frames[kDepth];
    int depth;
    size_t calls, bytes;
};
constexpr size_t kMaxSites = 2048;
Site g_sites[kMaxSites];
size_t g_siteCount = 0, g_unrecorded = 0;
bool g_where = false;
thread_local bool t_inRecord = false;

// Inlined into Count, whose callers (malloc, operator new...) inline their part too, so
// that the stack always starts with Count and the function the program called.
__attribute__((always_inline)) inline void Record(Kind kind, size_t n) {
    t_inRecord = true;
    constexpr int kSkip = 2;
    void* f[kDepth + kSkip];
    const int got = std::max(0, backtrace(f, kDepth + kSkip) - kSkip);
    Site* site = nullptr;
    for (size_t i = 0; i < g_siteCount && !site; ++i)
        if (g_sites[i].kind == kind && g_sites[i].depth == got && std::equal(f + kSkip, f + kSkip + got, g_sites[i].frames))
            site = &g_sites[i];
    if (!site && g_siteCount < kMaxSites) {
        site = &g_sites[g_siteCount++];
        *site = {};
        site->kind = kind;
        site->depth = got;
        std::copy(f + kSkip, f + kSkip + got, site->frames);
    }
    if (site) ++site->calls, site->bytes += n;
    else ++g_unrecorded;
    t_inRecord = false;
}

__attribute__((noinline)) void Count(Kind kind, size_t n) {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    if (t_inRecord) return;  // the stack walk's own
    g_tally[kind].Add(n);
    if (!t_main) g_others.Add(n);
    else if (g_where) Record(kind, n);
}

__attribute__((always_inline)) inline void* Allocate(size_t n) {
    Count(kNew, n);
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((always_inline)) inline void* AllocateAligned(size_t n, std::align_val_t a) {
    Count(kNew, n);
    const size_t al = static_cast<size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace

#ifndef __SANITIZE_ADDRESS__
extern "C" {
void* malloc(size_t n) {
    Count(kMalloc, n);
    return __libc_malloc(n);
}
void* calloc(size_t k, size_t n) {
    Count(kMalloc, k * n);
    return __libc_calloc(k, n);
}
void* realloc(void* p, size_t n) {
    Count(kMalloc, n);
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}
#endif

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { try { return Allocate(n); } catch (...) { return nullptr; } }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { try { return Allocate(n); } catch (...) { return nullptr; } }
void* operator new(size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr double kFrame = 1.0 / 60.0;

// "function at file:line" for a return address, through addr2line on the module that
// holds it; "module+offset" when that finds no name.
std::string Symbol(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return "?";
    // A return address points past the call; step back into it.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - 1 - reinterpret_cast<uintptr_t>(info.dli_fbase);
    char cmd[1200];
    std::snprintf(cmd, sizeof cmd, "addr2line -C -f -i -p -e '%s' 0x%zx 2>/dev/null", info.dli_fname,
                  static_cast<size_t>(offset));
    std::string out;
    if (FILE* p = popen(cmd, "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, p)) out += line;
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    for (size_t at; (at = out.find(" at ??:?")) != std::string::npos;) out.erase(at, 8);
    if (out.empty() || out.starts_with("??")) {
        char raw[1200];
        std::snprintf(raw, sizeof raw, "%s+0x%zx", info.dli_fname, static_cast<size_t>(offset));
        return raw;
    }
    return out;
}

// The library a frame is in ("" for this program) and the frame's function.
struct Where {
    std::string library, function;
};
Where Locate(void* address) {
    static const void* self = [] {
        Dl_info info{};
        dladdr(reinterpret_cast<void*>(&Locate), &info);
        return info.dli_fbase;
    }();
    Dl_info info{};
    Where w;
    if (dladdr(address, &info) && info.dli_fbase != self && info.dli_fname)
        w.library = std::filesystem::path(info.dli_fname).filename().string();
    w.function = Symbol(address);
    if (const size_t at = w.function.find(" at "); at != std::string::npos) w.function.erase(at);
    return w;
}

void PrintSites(int frames) {
    const auto perFrame = [frames](size_t n) { return static_cast<double>(n) / frames; };
    std::sort(g_sites, g_sites + g_siteCount, [](const Site& a, const Site& b) { return a.calls > b.calls; });
    // operator new: each call stack, up to the frame.
    size_t shown = 0, more = 0;
    for (size_t i = 0; i < g_siteCount; ++i) {
        const Site& s = g_sites[i];
        if (s.kind != kNew) continue;
        if (++shown > 30) {
            ++more;
            continue;
        }
        std::printf("  operator new, %.2f per frame (%zu bytes in all):\n", perFrame(s.calls), s.bytes);
        for (int d = 0; d < s.depth; ++d) {
            const std::string name = Symbol(s.frames[d]);
            if (name.starts_with("sf::App::Frame")) break;
            std::printf("      %s\n", name.c_str());
        }
    }
    if (more) std::printf("  ... and %zu more call stacks of operator new\n", more);
    // The C libraries' own calls, by library and the function of this program that called into it.
    std::vector<std::pair<std::string, size_t>> calls;
    for (size_t i = 0; i < g_siteCount; ++i) {
        const Site& s = g_sites[i];
        if (s.kind != kMalloc) continue;
        std::string library = "?", caller = "?";
        for (int d = 0; d < s.depth; ++d) {
            Where w = Locate(s.frames[d]);
            if (w.library.empty()) {
                caller = w.function;
                break;
            }
            library = w.library;
        }
        const std::string key = library + " called from " + caller;
        auto it = std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first == key; });
        if (it == calls.end()) calls.emplace_back(key, s.calls);
        else it->second += s.calls;
    }
    std::sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [key, n] : calls) std::printf("  C library heap calls, %.2f per frame: %s\n", perFrame(n), key.c_str());
    if (g_unrecorded) std::printf("  %zu calls past the table\n", g_unrecorded);
}

void Line(const char* what, const char* state, const Tally& t, int frames) {
    std::printf("%s, %s: %.2f (%.0f bytes) over %d frames\n", what, state,
                static_cast<double>(t.calls.load()) / frames, static_cast<double>(t.bytes.load()) / frames, frames);
}

void CountFrames(sf::App& app, const char* state, int frames) {
    for (Tally* t : {&g_tally[kNew], &g_tally[kMalloc], &g_others}) t->calls = t->bytes = 0;
    g_siteCount = g_unrecorded = 0;
    g_counting = true;
    for (int i = 0; i < frames; ++i) app.Frame(kFrame);
    g_counting = false;
    Line("allocations per frame", state, g_tally[kNew], frames);
#ifndef __SANITIZE_ADDRESS__
    Line("  C library heap calls outside operator new", state, g_tally[kMalloc], frames);
#endif
    Line("  of both, made on other threads", state, g_others, frames);
    if (g_where) PrintSites(frames);
}

}  // namespace

int main(int argc, char** argv) {
    t_main = true;
    int settledFrames = 120, flightFrames = 40;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) settledFrames = flightFrames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--where") == 0) g_where = true;
    if (g_where) {
        void* warm[1];
        backtrace(warm, 1);  // loads the unwinder up front
    }
    sf::Log::SetEcho(false);
    sf::AppSettings s = bench::HeadlessSettings("slingfall_bench_alloc");
    s.scene = "HomeScene";
    auto app = std::make_unique<sf::App>(s);
    if (app->Start() != sf::kExitOk) return 1;
    for (int i = 0; i < 5; ++i) app->Frame(kFrame);
    const bench::LevelRef level = bench::HeaviestLevel();
    if (HomeScript::Instance)
        if (sf::Object* home = HomeScript::Instance->HomePanel.Get()) home->SetActive(false);
    BuildLevel(level.map, level.level);
    if (!bench::Settle([&] { app->Frame(kFrame); }, 60 * 20)) {
        std::fprintf(stderr, "bench_alloc: level %d-%d never came to rest\n", level.map, level.level);
        return 1;
    }
    // The first bird reaches the slingshot, then the camera and the UI go still.
    for (int i = 0; i < 180; ++i) app->Frame(kFrame);
    std::printf("level %d-%d (%zu pieces)\n", level.map, level.level, level.pieces);
    CountFrames(*app, "settled level", settledFrames);

    BirdVorl* bird = GameWorldVorl::Instance()->GetCurrentBird();
    if (!bird) {
        std::fprintf(stderr, "bench_alloc: no bird to launch\n");
        return 1;
    }
    bird->SelectBird();
    bird->GetObject().SetPosition(bird->SelectionPoint() + sf::Vec3{-0.8f, -0.5f, 0});
    bird->LaunchBird();
    // The launch itself (sound, trail, camera target) is a one-off; count the flight.
    for (int i = 0; i < 5; ++i) app->Frame(kFrame);
    sf::Handle<BirdVorl> flying(bird);
    CountFrames(*app, "bird in flight", flightFrames);
    std::printf("bird still flying at the end: %s\n", flying && flying->IsFlying() ? "yes" : "no");
    app.reset();
    return 0;
}
