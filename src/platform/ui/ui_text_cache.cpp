/*
 * Finds a text's image by its key, or renders it once and stores it stamped with the current
 * frame. BeginFrame sets that frame and destroys images whose stamp is too old, so it has to run
 * each frame for the ages to mean anything. Asking with another renderer empties the cache first.
 */
#include "platform/ui/ui_text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <functional>

namespace sf {

size_t TextCache::Hash::operator()(const TextKey& k) const {
    // Mixes in each field that equality compares; multiplying between fields makes their order
    // count.
    size_t h = std::hash<std::string>()(k.text);
    for (int v : {static_cast<int>(k.font), k.pixelSize, k.outline, k.wrapWidth, static_cast<int>(k.align)})
        h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
    for (auto& [key, e] : _entries)
        if (e.image.texture) SDL_DestroyTexture(e.image.texture);
    _entries.clear();
}

void TextCache::BeginFrame(int64_t frame) {
    _frame = frame;
    for (auto it = _entries.begin(); it != _entries.end();) {
        // With 120 frames kept, an image last used in frame 100 survives frame 220 and goes in
        // frame 221.
        if (it->second.lastUsed < frame - kKeepFrames) {
            if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

TextImage TextCache::Get(SDL_Renderer* renderer, const TextKey& key) {
    if (renderer != _renderer) {
        // The old renderer may be gone with its textures: forget them, do not free them.
        _entries.clear();
        _renderer = renderer;
    }
    if (auto it = _entries.find(key); it != _entries.end()) {
        it->second.lastUsed = _frame;
        return it->second.image;
    }
    Entry e;
    e.lastUsed = _frame;
    TTF_Font* font = key.text.empty() ? nullptr : UiFonts::Get(key.font, key.pixelSize, key.outline);
    if (font && renderer) {
        ++_rasterisations;
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = nullptr;
        if (key.wrapWidth > 0 || key.text.find('\n') != std::string::npos) {
            // The alignment is a setting of the font, not of the render call, so it is set before
            // each wrapped render.
            TTF_SetFontWrappedAlign(font, key.align == TextWrapAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                          : key.align == TextWrapAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                              : TTF_WRAPPED_ALIGN_LEFT);
            s = TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), white, static_cast<Uint32>(key.wrapWidth));
        } else {
            s = TTF_RenderUTF8_Blended(font, key.text.c_str(), white);
        }
        if (s) {
            e.image.texture = SDL_CreateTextureFromSurface(renderer, s);
            if (e.image.texture) {
                SDL_SetTextureBlendMode(e.image.texture, SDL_BLENDMODE_BLEND);
                e.image.width = s->w;
                e.image.height = s->h;
            }
            // The texture has its own copy of the pixels, so the surface is freed whether or not
            // the texture was made.
            SDL_FreeSurface(s);
        }
    }
    // A failed render is stored too, with a null texture, so a text that cannot be drawn is not
    // tried again every frame.
    _entries.emplace(key, e);
    return e.image;
}

}  // namespace sf
