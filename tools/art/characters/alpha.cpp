// alpha IN.svg SCALE OUT.pgm : rasterise and write the alpha channel
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <regex>
int main(int argc, char** argv) {
  std::ifstream f(argv[1]); std::stringstream ss; ss << f.rdbuf(); std::string t = ss.str();
  std::smatch m; std::regex r("viewBox=\"([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([-0-9.]+)\"");
  if (!std::regex_search(t, m, r)) return 1;
  double sc = atof(argv[2]);
  // Groups 3 and 4 are the viewBox width and height. Adding 0.5 before the cast rounds to the
  // nearest pixel: 33.3 at scale 2 gives 67, not 66.
  int W = (int)(atof(m[3].str().c_str()) * sc + 0.5), H = (int)(atof(m[4].str().c_str()) * sc + 0.5);
  SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* s0 = IMG_LoadSizedSVG_RW(rw, W, H); SDL_RWclose(rw);
  if (!s0) return 1;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(s0, SDL_PIXELFORMAT_RGBA32, 0);
  FILE* o = fopen(argv[3], "wb"); fprintf(o, "P5 %d %d 255\n", s->w, s->h);
  // RGBA32 stores the bytes as R, G, B, A on every platform, so offset 3 is alpha. Rows are pitch
  // bytes apart, which can be more than w * 4.
  for (int y = 0; y < s->h; ++y) for (int x = 0; x < s->w; ++x) fputc(((Uint8*)s->pixels)[y * s->pitch + x * 4 + 3], o);
  fclose(o); return 0;
}
