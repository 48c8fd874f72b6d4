/*
 * Turns strings into textures and measures them. Get looks in the cache first; on a miss FaceFor
 * picks a face that covers the characters, Font opens that face or reuses it, and the rendered
 * surface becomes a texture handed to the cache. Measure takes the same FaceFor and Font route, so
 * its sizes come from the font that Get draws with, but it renders and stores nothing. Fonts stay
 * open until the destructor, while textures may go earlier through the cache's bound.
 */
#include "platform/backend/sdl/TextCache.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/engine/Log.h"

namespace {
// Rendered strings are white; the tint is a colour mod at draw time, so one texture
// serves every colour of the same text.
const SDL_Color kWhite{255, 255, 255, 255};
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, size_t capacity)
    : renderer_(renderer), cache_(capacity, [](Rendered& r) { if (r.texture) SDL_DestroyTexture(r.texture); }) {
  // Checking TTF_WasInit first lets a second cache reuse the running library. A failed start is
  // only logged, and construction still completes.
  if (!TTF_WasInit() && TTF_Init() != 0) Log::Warn(std::string("text: no font engine: ") + TTF_GetError());
}

TextCache::~TextCache() {
  cache_.Clear();
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
}

// Folders are tried in order. When no folder has the bold file, the search runs once more for the
// regular one, so an empty result for bold means neither was found.
std::string TextCache::FontPath(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/", "/usr/local/share/fonts/"}) {
    std::string p = std::string(dir) + file;
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return bold ? FontPath(false) : std::string();
}

std::string TextCache::FacePath(int face, bool bold) {
  if (face == 0) return FontPath(bold);
  // Debian's fonts-wqy-zenhei and fonts-tlwg-loma-ttf; the CJK face has no bold file.
  static const std::vector<std::vector<std::string>> files = {
      {},
      {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
      {bold ? "/usr/share/fonts/truetype/tlwg/Loma-Bold.ttf" : "/usr/share/fonts/truetype/tlwg/Loma.ttf",
       "/usr/share/fonts/truetype/tlwg/Loma.ttf"}};
  if (face < 0 || face >= static_cast<int>(files.size())) return "";
  for (const std::string& p : files[face]) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return "";
}

TTF_Font* TextCache::Font(int px, bool bold, int face) {
  // Clamping comes before the key is built, so sizes 0 and 1 share one entry and one open font.
  px = std::clamp(px, 1, 1024);
  auto key = std::make_tuple(px, bold, face);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = nullptr;
  std::string path = FacePath(face, bold);
  if (!path.empty()) font = TTF_OpenFont(path.c_str(), px);
  if (!font && face == 0 && !warned_) {
    warned_ = true;
    Log::Warn("text: DejaVu Sans not found (fonts-dejavu-core); texts are not drawn");
  }
  if (font) {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The CJK face has one weight; bold is drawn heavier by the font engine.
    if (face == 1 && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  // A failed open is stored as null too, so a missing font costs one search per size, weight and
  // face instead of one per call.
  fonts_[key] = font;
  return font;
}

int TextCache::FaceFor(const std::string& text, int px, bool bold) {
  // Decode once; most strings are plain ASCII and need no look-up at all.
  std::vector<Uint32> cps;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length and the first bits; each following byte adds six.
    // For C3 A9, n is 2, cp starts at 3 and becomes (3 << 6) | 0x29 = 0xE9.
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    Uint32 cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    if (cp >= 0x80 && cp != '\n') cps.push_back(cp);
  }
  if (cps.empty()) return 0;
  for (int face = 0; face < 3; ++face) {
    TTF_Font* f = Font(px, bold, face);
    if (!f) continue;
    bool all = std::all_of(cps.begin(), cps.end(), [f](Uint32 cp) { return TTF_GlyphIsProvided32(f, cp) != 0; });
    if (all) return face;
  }
  // No single face covers the text, as with Chinese and Thai mixed, so the whole string stays with
  // face 0.
  return 0;
}

bool TextCache::HasFont() { return Font(16, false) != nullptr; }

const TextCache::Rendered* TextCache::Get(const std::string& text, int px, bool bold, int align) {
  if (text.empty()) return nullptr;
  // The bar closes the numeric part: "24" at size 16, regular, align 1 gives "16r1|24".
  std::string key = std::to_string(px) + (bold ? "b" : "r") + std::to_string(align) + '|' + text;
  if (Rendered* r = cache_.Find(key)) return r;
  TTF_Font* font = Font(px, bold, FaceFor(text, px, bold));
  if (!font) return nullptr;
  SDL_Surface* s = nullptr;
  if (text.find('\n') != std::string::npos) {
    // Alignment is state of the shared font, so it is set before each wrapped rendering. The wrap
    // width 0 below breaks lines only at newlines.
    TTF_SetFontWrappedAlign(font, align < 0 ? TTF_WRAPPED_ALIGN_LEFT : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER);
    s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), kWhite, 0);
  } else {
    s = TTF_RenderUTF8_Blended(font, text.c_str(), kWhite);
  }
  if (!s) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
  Rendered r{tex, s->w, s->h};
  SDL_FreeSurface(s);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  return &cache_.Put(key, r);
}

Vector2 TextCache::Measure(const std::string& text, int px, bool bold) {
  TTF_Font* font = Font(px, bold, FaceFor(text, px, bold));
  if (!font || text.empty()) return {0.f, font ? static_cast<float>(TTF_FontHeight(font)) : 0.f};
  int widest = 0, lines = 0;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    int w = 0, h = 0;
    if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
    widest = std::max(widest, w);
    ++lines;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The last line adds its full height, the earlier ones their line skip: with height 20, skip 22
  // and three lines this is 20 + 2 * 22 = 64.
  int height = TTF_FontHeight(font) + (lines - 1) * TTF_FontLineSkip(font);
  return {static_cast<float>(widest), static_cast<float>(height)};
}
