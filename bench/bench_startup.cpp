// Start-up of the application to the first drawn frame of the home screen, in this
// process: SDL, the engine, every module, the home scene loaded, one frame drawn
// (software renderer, 1280x720, headless). Run it in a fresh process for a cold
// figure; bench/run takes the median of several.
//
//   bench_startup            prints "start-up to the first home frame: T ms"
//   bench_startup --phases   also, on stderr, App::Start and the first frame apart
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include "headless_game.h"
#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/render/render.h"

int main(int argc, char** argv) {
    const auto t0 = std::chrono::steady_clock::now();
    sf::Log::SetEcho(false);
    sf::AppSettings s = bench::HeadlessSettings("slingfall_bench_startup");
    s.scene = "HomeScene";
    auto app = std::make_unique<sf::App>(s);
    if (app->Start() != sf::kExitOk) return 1;
    const auto started = std::chrono::steady_clock::now();
    app->Frame();
    const auto t1 = std::chrono::steady_clock::now();
    sf::RenderSystem* r = sf::RenderSystem::Current();
    if (!r || r->FramesDrawn() != 1) {
        std::fprintf(stderr, "bench_startup: the first frame was not drawn\n");
        return 1;
    }
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("start-up to the first home frame: %.1f ms\n", ms(t0, t1));
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "--phases") == 0)
        std::fprintf(stderr, "  start (SDL, engine, modules, home scene): %.1f ms; first frame: %.1f ms\n",
                     ms(t0, started), ms(started, t1));
    app.reset();
    return 0;
}
