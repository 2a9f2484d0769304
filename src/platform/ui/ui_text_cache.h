#pragma once
// Text images, rendered with SDL_ttf once per (text, face, pixel size, outline, wrap
// width, wrapped alignment) and kept while they are drawn. They are rendered white and
// coloured when drawn, so a colour change costs nothing. An image not drawn for
// kKeepFrames frames is dropped.
//
// The textures belong to one SDL renderer: the cache forgets them when asked for
// another one, and must be cleared before its renderer is destroyed.
#include <cstdint>
#include <string>
#include <unordered_map>
#include "platform/ui/ui_fonts.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace sf {

enum class TextWrapAlign { Left, Center, Right };

struct TextKey {
    std::string text;
    UiFont font = UiFont::Body;
    int pixelSize = 0;
    int outline = 0;    // pixels; the image of the outline alone
    int wrapWidth = 0;  // pixels; 0: lines break only at line ends
    TextWrapAlign align = TextWrapAlign::Left;
    bool operator==(const TextKey&) const = default;
};

struct TextImage {
    SDL_Texture* texture = nullptr;  // nullptr: nothing to draw (empty text, no font)
    int width = 0, height = 0;
};

class TextCache {
public:
    static constexpr int64_t kKeepFrames = 120;

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Drops images not used since frame - kKeepFrames.
    void BeginFrame(int64_t frame);
    TextImage Get(SDL_Renderer* renderer, const TextKey& key);

    // Images rendered so far.
    int64_t Rasterisations() const { return _rasterisations; }
    size_t Size() const { return _entries.size(); }
    void Clear();

private:
    struct Hash {
        size_t operator()(const TextKey& k) const;
    };
    struct Entry {
        TextImage image;
        int64_t lastUsed = 0;
    };
    std::unordered_map<TextKey, Entry, Hash> _entries;
    SDL_Renderer* _renderer = nullptr;
    int64_t _frame = 0;
    int64_t _rasterisations = 0;
};

}  // namespace sf
