// glorp-screen-sheet OUT.png SHOT.png...: lays screen snapshots side by side,
// four to a row, each scaled to a third and named by its file, so a person
// can look at every screen of the game at once. Headless.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Sizes in pixels. A cell is the picture box with a caption strip under it, and kGap separates
// cells and borders the sheet.
constexpr int kColumns = 4, kCellW = 320, kCellH = 213, kCaption = 22, kGap = 10;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: glorp-screen-sheet OUT.png SHOT.png...\n";
    return 2;
  }
  std::vector<std::string> shots(argv + 2, argv + argc);
  // Sorted by path, so the sheet does not depend on the order of the arguments.
  std::sort(shots.begin(), shots.end());
  if (TTF_Init() != 0) {
    std::cerr << "glorp-screen-sheet: " << TTF_GetError() << "\n";
    return 1;
  }
  // Rounds up: 5 shots give (5 + 3) / 4 = 2 rows, for a sheet 1330 wide and 500 high.
  const int rows = (static_cast<int>(shots.size()) + kColumns - 1) / kColumns;
  const int width = kGap + kColumns * (kCellW + kGap), height = kGap + rows * (kCellH + kCaption + kGap);
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!sheet) {
    std::cerr << "glorp-screen-sheet: " << SDL_GetError() << "\n";
    return 1;
  }
  SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 38, 50, 56, 255));
  const char* root = std::getenv("GLORP_ASSETS");
  // An empty GLORP_ASSETS counts as unset and falls back to the folder built in.
  std::string fontFile = std::string(root && *root ? root : GLORP_ASSET_DIR) + "/fonts/Distro.ttf";
  // A font that cannot be opened leaves this null; the sheet is then made without captions.
  TTF_Font* font = TTF_OpenFont(fontFile.c_str(), 16);
  int status = 0;
  for (size_t i = 0; i < shots.size(); ++i) {
    // Shot 5 lands in column 1 of row 1, at x = 340 and y = 255.
    const int x = kGap + static_cast<int>(i % kColumns) * (kCellW + kGap);
    const int y = kGap + static_cast<int>(i / kColumns) * (kCellH + kCaption + kGap);
    SDL_Surface* shot = IMG_Load(shots[i].c_str());
    if (!shot) {
      std::cerr << "glorp-screen-sheet: cannot read " << shots[i] << ": " << IMG_GetError() << "\n";
      // The shot's cell stays blank and the others keep their places; the sheet is still written,
      // but the exit status reports the failure.
      status = 1;
      continue;
    }
    // Keep the shot's shape inside the cell.
    double k = std::min(static_cast<double>(kCellW) / shot->w, static_cast<double>(kCellH) / shot->h);
    // The smaller ratio wins, so a 640x400 shot has k = 0.5 and is drawn at 320x200, from the
    // cell's top left corner.
    SDL_Rect dst{x, y, static_cast<int>(shot->w * k), static_cast<int>(shot->h * k)};
    // Copies the pixels as they are, so transparent parts of a shot do not blend with the sheet's
    // background.
    SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(shot, nullptr, sheet, &dst);
    SDL_FreeSurface(shot);
    if (font) {
      std::string caption = std::filesystem::path(shots[i]).stem().string();
      SDL_Surface* text = TTF_RenderUTF8_Blended(font, caption.c_str(), SDL_Color{236, 239, 241, 255});
      if (text) {
        // Placed below the full cell height, not the drawn picture, so the captions of a row line
        // up.
        SDL_Rect at{x, y + kCellH + 3, text->w, text->h};
        SDL_BlitSurface(text, nullptr, sheet, &at);
        SDL_FreeSurface(text);
      }
    }
  }
  // Fonts must be closed before TTF_Quit.
  if (font) TTF_CloseFont(font);
  if (IMG_SavePNG(sheet, argv[1]) != 0) {
    std::cerr << "glorp-screen-sheet: cannot write " << argv[1] << ": " << IMG_GetError() << "\n";
    status = 1;
  }
  SDL_FreeSurface(sheet);
  TTF_Quit();
  return status;
}
