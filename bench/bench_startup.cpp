// Start-up of the application to the first drawn frame of the home screen, in this
// process: SDL, the engine, every module, the home scene loaded, one frame drawn
// (software renderer, 1280x720, headless). Run it in a fresh process for a cold
// figure; bench/run takes the median of several.
//
//   bench_startup        prints "start-up to the first home frame: T ms"
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include "platform/app.h"
#include "platform/log.h"
#include "platform/render.h"

int main() {
    const auto t0 = std::chrono::steady_clock::now();
    sf::Log::SetEcho(false);
    sf::AppSettings s;
    s.headless = true;
    s.scene = "HomeScene";
    s.dataDir = (std::filesystem::temp_directory_path() / "slingfall_bench_startup").string();
    auto app = std::make_unique<sf::App>(s);
    if (app->Start() != sf::kExitOk) return 1;
    app->Frame();
    const auto t1 = std::chrono::steady_clock::now();
    sf::RenderSystem* r = sf::RenderSystem::Current();
    if (!r || r->FramesDrawn() != 1) {
        std::fprintf(stderr, "bench_startup: the first frame was not drawn\n");
        return 1;
    }
    std::printf("start-up to the first home frame: %.1f ms\n",
                std::chrono::duration<double, std::milli>(t1 - t0).count());
    app.reset();
    return 0;
}
