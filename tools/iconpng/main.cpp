// iconpng SVG SIZE OUT.png: renders the game's icon at one size for the icon theme.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: iconpng SVG SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "iconpng: size must be 8 to 1024\n");
    return 2;
  }
  SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!s || IMG_SavePNG(s, argv[3]) != 0) {
    std::fprintf(stderr, "iconpng: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FreeSurface(s);
  return 0;
}
