#pragma once
// The two font faces of the interface: "title" (Comfortaa Bold: titles and buttons) and
// "body" (DejaVu Sans: small text). A face's file is the first that exists of
// assets/Fonts/<file name> (a port ships its fonts there) and the system font.
// Sizes are opened on first use and kept.
#include <filesystem>
#include <string>
#include "platform/ui/ui_named_enum.h"

typedef struct _TTF_Font TTF_Font;

namespace sf {

enum class UiFont { Title, Body };

template <>
struct FieldTraits<UiFont> : NamedEnumTraits<UiFont> {
    static constexpr NamedValue<UiFont> kNames[] = {{"title", UiFont::Title}, {"body", UiFont::Body}};
};

namespace UiFonts {

const char* Name(UiFont face);
// The face's file; throws DataError when the shipped one is a link leading out of assets/.
std::filesystem::path File(UiFont face);
// Replaces the file of a face (tests, ports); closes its open sizes.
void SetFile(UiFont face, std::filesystem::path file);
// Back to the files chosen as above.
void ResetFiles();
// Opens every face once. A missing or unreadable file throws DataError naming the
// file and the face.
void Check();
// The face at a size in pixels, with an outline of `outline` pixels (0: none); nullptr
// when it cannot be opened (logged once per file).
TTF_Font* Get(UiFont face, int pixelSize, int outline = 0);
// Closes every open size (and SDL_ttf, when this module started it).
void CloseAll();

}  // namespace UiFonts
}  // namespace sf
