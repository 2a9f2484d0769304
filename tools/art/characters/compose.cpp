// compose OUT.png W H BGRGB < lines "file cx cy scale"  (cx, cy: centre in pixels, y down)
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>
#include <iostream>
static bool viewBox(const std::string& p, double& w, double& h) {
  std::ifstream f(p); std::stringstream ss; ss << f.rdbuf(); std::string t = ss.str();
  std::smatch m; std::regex r("viewBox=\"([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([-0-9.]+)\"");
  if (!std::regex_search(t, m, r)) return false; w = atof(m[3].str().c_str()); h = atof(m[4].str().c_str()); return true;
}
int main(int argc, char** argv) {
  int W = atoi(argv[2]), H = atoi(argv[3]); unsigned bg = strtoul(argv[4], nullptr, 16);
  SDL_Init(0);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
  // The hex number reads as RRGGBB: ff8000 splits into 255, 128 and 0. Alpha 255 makes the canvas
  // opaque.
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, bg >> 16, (bg >> 8) & 255, bg & 255, 255));
  std::string file; double cx, cy, sc, sy;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A fifth field is an optional vertical scale; when it is absent the read fails and sy takes
    // sc, which keeps the proportions.
    std::istringstream is(line); is >> file >> cx >> cy >> sc; if (!(is >> sy)) sy = sc;
    double w, h; if (!viewBox(file, w, h)) { fprintf(stderr, "bad %s\n", file.c_str()); return 1; }
    int pw = (int)(w * sc + 0.5), ph = (int)(h * sy + 0.5);
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, pw, ph); SDL_RWclose(rw);
    if (!s) { fprintf(stderr, "fail %s\n", file.c_str()); return 1; }
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    // The blit wants the top left corner, so half the size comes off the centre: a 40 by 20
    // picture at 100, 50 starts at 80, 40.
    SDL_Rect d{(int)(cx - pw / 2.0), (int)(cy - ph / 2.0), pw, ph};
    // Pictures are blended in input order, so a later line covers an earlier one where they
    // overlap.
    SDL_BlitSurface(s, nullptr, out, &d); SDL_FreeSurface(s);
  }
  IMG_SavePNG(out, argv[1]); return 0;
}
