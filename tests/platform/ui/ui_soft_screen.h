#pragma once
// A software-rendered screen for UI tests: the UI draws into a plain surface, which
// the test reads back pixel by pixel.
#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include "platform/render/render_context.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/ui_system.h"

namespace sf::test {

struct SoftScreen {
    SoftScreen(int w, int h) : width(w), height(h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        textures = std::make_unique<TextureCache>(renderer);
    }
    ~SoftScreen() {
        textures.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SoftScreen(const SoftScreen&) = delete;
    SoftScreen& operator=(const SoftScreen&) = delete;

    // Clears to black and draws every shown canvas.
    void Draw(UiSystem& ui) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const Vec2 size{float(width), float(height)};
        RenderContext ctx(renderer, *textures, size, size);
        ui.DrawCanvases(ctx);
        SDL_RenderFlush(renderer);
    }
    // Pixel at (x, y) from the top-left, as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    }
    bool Lit(int x, int y) const { return At(x, y) != 0; }

    int width, height;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextureCache> textures;
};

}  // namespace sf::test
