#include "platform/ui/ui_fonts.h"

#include <SDL_ttf.h>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include "platform/data/data_error.h"
#include "platform/core/log.h"
#include "platform/data/resources.h"

namespace sf::UiFonts {

namespace {

struct Faces {
    std::map<UiFont, std::filesystem::path> overrides;
    std::map<std::tuple<UiFont, int, int>, TTF_Font*> open;
    // Font files read once for all their sizes, by file; kept while sizes are open.
    std::map<std::string, std::string> bytes;
    std::set<std::string> reported;
    bool startedTtf = false;
};
Faces& State() {
    static Faces f;
    return f;
}

struct Default {
    const char* file;
    const char* system;
};
Default DefaultFor(UiFont face) {
    switch (face) {
        case UiFont::Title: return {"Comfortaa-Bold.ttf", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"};
        case UiFont::Body: return {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    }
    return {"", ""};
}

bool StartTtf(std::string& error) {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        return false;
    }
    State().startedTtf = true;
    return true;
}

void CloseFace(UiFont face) {
    auto& open = State().open;
    for (auto it = open.begin(); it != open.end();) {
        if (std::get<0>(it->first) == face) {
            if (it->second) TTF_CloseFont(it->second);
            it = open.erase(it);
        } else {
            ++it;
        }
    }
}

// nullptr with `error` set when the file cannot be used.
TTF_Font* Open(UiFont face, int pixelSize, int outline, std::string& error) {
    const std::filesystem::path file = File(face);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such font file";
        return nullptr;
    }
    if (!StartTtf(error)) return nullptr;
    auto [data, fresh] = State().bytes.try_emplace(file.string());
    if (fresh) {
        if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
            char buf[65536];
            size_t got = 0;
            while ((got = std::fread(buf, 1, sizeof buf, in)) > 0) data->second.append(buf, got);
            std::fclose(in);
        }
    }
    // From memory, FreeType does not go back to the file for every glyph.
    TTF_Font* f = data->second.empty()
                      ? TTF_OpenFont(file.c_str(), pixelSize)
                      : TTF_OpenFontRW(SDL_RWFromConstMem(data->second.data(), static_cast<int>(data->second.size())),
                                       1, pixelSize);
    if (!f) {
        error = std::string("cannot read the font: ") + TTF_GetError();
        return nullptr;
    }
    // The rounded display face is drawn at title and button sizes, where its hinting
    // instructions change little but cost more than twice the drawing itself.
    if (face == UiFont::Title) TTF_SetFontHinting(f, TTF_HINTING_NONE);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    return f;
}

}  // namespace

const char* Name(UiFont face) { return FieldTraits<UiFont>::NameOf(face); }

std::filesystem::path File(UiFont face) {
    const Faces& s = State();
    if (auto it = s.overrides.find(face); it != s.overrides.end()) return it->second;
    const Default d = DefaultFor(face);
    std::error_code ec;
    const std::filesystem::path root = Resources::Root();
    if (!root.empty()) {
        // As any other resource: a link that leads out of the assets is refused (throws).
        const std::filesystem::path shipped = Resources::Resolve(std::string("Fonts/") + d.file);
        if (std::filesystem::is_regular_file(shipped, ec)) return shipped;
    }
    return d.system;
}

void SetFile(UiFont face, std::filesystem::path file) {
    CloseFace(face);
    State().overrides[face] = std::move(file);
}

void ResetFiles() {
    for (auto& [face, file] : State().overrides) CloseFace(face);
    State().overrides.clear();
}

void Check() {
    for (UiFont face : {UiFont::Title, UiFont::Body}) {
        std::string error;
        TTF_Font* f = Open(face, 16, 0, error);
        if (!f) throw DataError(File(face).string(), std::string("font \"") + Name(face) + "\"", error);
        TTF_CloseFont(f);
    }
}

TTF_Font* Get(UiFont face, int pixelSize, int outline) {
    if (pixelSize < 1) return nullptr;
    Faces& s = State();
    const auto key = std::make_tuple(face, pixelSize, std::max(0, outline));
    if (auto it = s.open.find(key); it != s.open.end()) return it->second;
    std::string error;
    TTF_Font* f = nullptr;
    try {
        f = Open(face, pixelSize, outline, error);
        if (!f) {
            const std::string file = File(face).string();
            if (s.reported.insert(file).second) Log::Error(file + ": font \"" + Name(face) + "\": " + error);
        }
    } catch (const DataError& e) {
        if (s.reported.insert(e.File()).second) Log::Error(e.what());
    }
    // A failure is kept too, so that a broken file is not read again every frame.
    s.open[key] = f;
    return f;
}

void CloseAll() {
    Faces& s = State();
    for (auto& [key, f] : s.open)
        if (f) TTF_CloseFont(f);
    s.open.clear();
    s.bytes.clear();
    s.reported.clear();
    if (s.startedTtf) {
        TTF_Quit();
        s.startedTtf = false;
    }
}

}  // namespace sf::UiFonts
