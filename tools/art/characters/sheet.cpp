// Contact sheet: sheet OUT.png COLS CELL SCALE file1.svg ...   (SCALE: raster pixels per viewBox px)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <fstream>
#include <sstream>
#include <regex>
struct Item { std::string path; SDL_Surface* s; };
static bool viewBox(const std::string& p, double& w, double& h) {
  std::ifstream f(p); std::stringstream ss; ss << f.rdbuf(); std::string t = ss.str();
  std::smatch m; std::regex r("viewBox=\"([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([-0-9.]+)\"");
  if (!std::regex_search(t, m, r)) return false; w = atof(m[3].str().c_str()); h = atof(m[4].str().c_str()); return true;
}
int main(int argc, char** argv) {
  // Six counts the program name, the four settings and at least one picture.
  if (argc < 6) { fprintf(stderr, "usage\n"); return 2; }
  SDL_Init(0); IMG_Init(IMG_INIT_PNG); TTF_Init();
  TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11);
  // CELL is one number or two joined by an x. atoi stops at the x, so 120x80 gives cell 120 and
  // cellh 80, while 120 alone gives square cells.
  int cols = atoi(argv[2]); int cell = atoi(argv[3]); int cellh = strchr(argv[3],'x') ? atoi(strchr(argv[3],'x')+1) : cell; double scale = atof(argv[4]);
  std::vector<Item> items;
  for (int i = 5; i < argc; ++i) {
    double w, h; if (!viewBox(argv[i], w, h)) { fprintf(stderr, "no viewBox %s\n", argv[i]); return 1; }
    int W = (int)(w * scale + 0.5), H = (int)(h * scale + 0.5);
    SDL_RWops* rw = SDL_RWFromFile(argv[i], "rb");
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, W, H);
    SDL_RWclose(rw);
    if (!s) { fprintf(stderr, "FAIL %s: %s\n", argv[i], IMG_GetError()); return 1; }
    // A different size is only reported; the layout below uses the surface's real w and h.
    if (s->w != W || s->h != H) fprintf(stderr, "size mismatch %s %dx%d vs %dx%d\n", argv[i], s->w, s->h, W, H);
    // The converted copy is kept in items for the drawing pass, so the loaded surface can be freed
    // here.
    items.push_back({argv[i], SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0)}); SDL_FreeSurface(s);
  }
  // Rounds up so that a partly filled last row gets its space: 7 items in 3 columns give (7 + 2) /
  // 3 = 3 rows. lab is the height of the caption strip under each cell.
  int rows = (items.size() + cols - 1) / cols; int lab = 16;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, cols * cell, rows * (cellh + lab), 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 128, 128, 128, 255));
  for (size_t i = 0; i < items.size(); ++i) {
    int cx = (i % cols) * cell, cy = (i / cols) * (cellh + lab);
    // The inset of 2 pixels on each side leaves a 4 pixel gap of canvas colour between
    // neighbouring cells.
    SDL_Rect bg{cx + 2, cy + 2, cell - 4, cellh - 4};
    SDL_FillRect(out, &bg, SDL_MapRGBA(out->format, 120, 120, 120, 255));
    SDL_Surface* s = items[i].s; SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_Rect d{cx + (cell - s->w) / 2, cy + (cellh - s->h) / 2, s->w, s->h};
    // bounding frame of the sprite rect (thin)
    SDL_Rect fr{d.x - 1, d.y - 1, d.w + 2, d.h + 2};
    // Drawn as a full rectangle, then covered by the inner one except for its outermost pixel,
    // which leaves an outline. The order of these fills and the blit matters.
    SDL_FillRect(out, &fr, SDL_MapRGBA(out->format, 105, 105, 105, 255));
    SDL_Rect in{d.x, d.y, d.w, d.h}; SDL_FillRect(out, &in, SDL_MapRGBA(out->format, 128, 128, 128, 255));
    SDL_BlitSurface(s, nullptr, out, &d);
    std::string n = items[i].path; n = n.substr(n.find_last_of('/') + 1);
    // Captions are optional: without the font file the sheet is still written, only without names.
    if (font) { SDL_Color c{255, 255, 255, 255}; SDL_Surface* t = TTF_RenderUTF8_Blended(font, n.c_str(), c);
      if (t) { SDL_Rect td{cx + 4, cy + cellh, t->w, t->h}; SDL_BlitSurface(t, nullptr, out, &td); SDL_FreeSurface(t);} }
  }
  IMG_SavePNG(out, argv[1]);
  printf("wrote %s (%d items)\n", argv[1], (int)items.size());
  return 0;
}
