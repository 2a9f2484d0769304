// Heap allocations per frame of the whole application (every module, the software
// renderer at 1280x720, headless) in the heaviest level: once the level is at rest
// with a bird waiting, and while a launched bird flies. Counted with a replaced
// global operator new; the goal is none in either state.
//
//   bench_alloc [--frames N]      (frames counted in each state, default 120 / 40)
//
// Prints one line per state: "allocations per frame, STATE: A (B bytes) over N frames".
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include "level_setup.h"
#include "pieces/bird_vorl.h"
#include "platform/app.h"
#include "platform/log.h"
#include "screens/home_script.h"

namespace {
size_t g_allocs = 0, g_bytes = 0;
bool g_counting = false;

void* Allocate(size_t n) {
    if (g_counting) ++g_allocs, g_bytes += n;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(size_t n, std::align_val_t a) {
    if (g_counting) ++g_allocs, g_bytes += n;
    const size_t al = static_cast<size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace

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

void Count(sf::App& app, const char* state, int frames) {
    g_allocs = g_bytes = 0;
    g_counting = true;
    for (int i = 0; i < frames; ++i) app.Frame(kFrame);
    g_counting = false;
    std::printf("allocations per frame, %s: %.2f (%.0f bytes) over %d frames\n", state,
                static_cast<double>(g_allocs) / frames, static_cast<double>(g_bytes) / frames, frames);
}

}  // namespace

int main(int argc, char** argv) {
    int settledFrames = 120, flightFrames = 40;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) settledFrames = flightFrames = std::atoi(argv[i + 1]);
    sf::Log::SetEcho(false);
    sf::AppSettings s;
    s.headless = true;
    s.scene = "HomeScene";
    s.dataDir = (std::filesystem::temp_directory_path() / "slingfall_bench_alloc").string();
    auto app = std::make_unique<sf::App>(s);
    if (app->Start() != sf::kExitOk) return 1;
    for (int i = 0; i < 5; ++i) app->Frame(kFrame);
    const bench::LevelRef level = bench::HeaviestLevel();
    if (HomeScript::Instance)
        if (sf::Object* home = HomeScript::Instance->HomePanel.Get()) home->SetActive(false);
    bench::BuildLevel(level.map, level.level);
    if (!bench::Settle([&] { app->Frame(kFrame); }, 60 * 20)) {
        std::fprintf(stderr, "bench_alloc: level %d-%d never came to rest\n", level.map, level.level);
        return 1;
    }
    // The first bird reaches the slingshot, then the camera and the UI go still.
    for (int i = 0; i < 180; ++i) app->Frame(kFrame);
    std::printf("level %d-%d (%zu pieces)\n", level.map, level.level, level.pieces);
    Count(*app, "settled level", settledFrames);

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
    Count(*app, "bird in flight", flightFrames);
    std::printf("bird still flying at the end: %s\n", flying && flying->IsFlying() ? "yes" : "no");
    app.reset();
    return 0;
}
