// glorp-contact-sheet OUT.png: lays sample assets of the resource root
// (creatures in their outfits, every frame of a few sheets, level pieces,
// buttons, pages) onto one picture, headless, so a person can judge the art.
// The resource root is $GLORP_ASSETS, else the build's asset folder. Frames
// are cut by reading the frame files, so the sheet also shows that they match
// their pictures.
#include "tools/assetgen/Manifest.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// One frame's cut in sheet pixels. A value whose element is absent from the frame file ends up 0,
// because pugixml's as_int gives 0 for empty text.
struct FrameRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// A file that fails to load and a file without frames both give an empty list, so frames() needs
// just one check to report either. The names of the root and frame elements are not compared; what
// counts is the x, y, width and height inside each.
std::vector<FrameRect> readFrames(const std::string& path) {
  std::vector<FrameRect> out;
  pugi::xml_document doc;
  if (!doc.load_file(path.c_str())) return out;
  for (pugi::xml_node f : doc.document_element().children()) {
    // Other node types, such as XML comments, would otherwise be pushed as 0 x 0 frames.
    if (f.type() != pugi::node_element) continue;
    out.push_back({f.child("x").text().as_int(), f.child("y").text().as_int(), f.child("width").text().as_int(),
                   f.child("height").text().as_int()});
  }
  return out;
}

// A picture filled like lines of text: x_ and y_ mark the top left of the next cell, rowH_ the
// tallest cell of the current row. The object owns its surface and both fonts, so it has to live
// between TTF_Init and TTF_Quit.
class Sheet {
 public:
  Sheet(int w, int h, const std::string& root) : root_(root) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, 236, 239, 241, 255));
    // A font that cannot be opened stays null and the sheet is still made: place() then counts no
    // label width and text() draws nothing.
    font_ = TTF_OpenFont((root + "/fonts/Distro.ttf").c_str(), 13);
    title_ = TTF_OpenFont((root + "/fonts/Coaster.ttf").c_str(), 22);
  }
  ~Sheet() {
    if (font_) TTF_CloseFont(font_);
    if (title_) TTF_CloseFont(title_);
    SDL_FreeSurface(surface_);
  }
  // A copy would free the same surface and fonts a second time.
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  // Closes the row in progress, writes the caption at the left margin and moves y_ down 30 pixels,
  // so the next cell starts below the caption.
  void section(const std::string& caption) {
    newRow();
    text(title_, caption, 12, y_, SDL_Color{38, 50, 56, 255});
    y_ += 30;
    x_ = 12;
  }

  // Places a whole image (scaled) with its name under it.
  void image(const std::string& name, double scale, const std::string& label = "") {
    // A missing picture is reported by load() and skipped before the cursor moves, so it leaves no
    // gap.
    SDL_Surface* s = load(name + ".png");
    if (!s) return;
    place(s, SDL_Rect{0, 0, s->w, s->h}, scale, label.empty() ? shortName(name) : label);
    SDL_FreeSurface(s);
  }

  // Places every frame of a sheet, cut by its frame file.
  void frames(const std::string& name, double scale, int maxFrames = 99) {
    SDL_Surface* s = load(name + ".png");
    if (!s) return;
    std::vector<FrameRect> fr = readFrames(root_ + "/" + name + ".xml");
    if (fr.empty()) std::cerr << "glorp-contact-sheet: no frames in " << name << ".xml\n";
    // The first label carries the name and the rest just their number, which keeps the cells
    // narrow: "puff 1", then "2", "3".
    for (size_t i = 0; i < fr.size() && static_cast<int>(i) < maxFrames; ++i)
      place(s, SDL_Rect{fr[i].x, fr[i].y, fr[i].w, fr[i].h}, scale,
            i == 0 ? shortName(name) + " 1" : std::to_string(i + 1));
    SDL_FreeSurface(s);
  }

  bool save(const std::string& path) { return IMG_SavePNG(surface_, path.c_str()) == 0; }

 private:
  // Drops the text up to the first slash, so "sprites/puff" gives "puff". Without a slash find()
  // gives npos, npos + 1 wraps to 0, and the whole name is kept.
  static std::string shortName(const std::string& name) { return name.substr(name.find('/') + 1); }

  // Returns a surface the caller must free, or null when the file cannot be loaded or converted.
  SDL_Surface* load(const std::string& file) {
    SDL_Surface* raw = IMG_Load((root_ + "/" + file).c_str());
    if (!raw) {
      std::cerr << "glorp-contact-sheet: missing " << file << "\n";
      return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    // With blending on, transparent pixels let the checkerboard under the asset show through.
    if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    return s;
  }

  // Draws one cell at the cursor: checkerboard, the scaled cut, then the label. At scale 0.25 a
  // picture 1024 wide takes 256 pixels, and with a narrower label the cursor moves on by 266.
  void place(SDL_Surface* s, SDL_Rect src, double scale, const std::string& label) {
    int w = static_cast<int>(src.w * scale), h = static_cast<int>(src.h * scale);
    int labelW = 0, labelH = 0;
    if (font_) TTF_SizeUTF8(font_, label.c_str(), &labelW, &labelH);
    // The wider of picture and label sets the cell width, so a long name under a small picture
    // does not run into its neighbour.
    int cellW = std::max(w, labelW) + 10;
    // The wrap comes before anything is drawn. A cell wider than the sheet starts at the left
    // margin and is cut off at the right edge.
    if (x_ + cellW > surface_->w) newRow();
    // A checkerboard behind each asset shows which parts are transparent.
    for (int yy = 0; yy < h; yy += 8)
      for (int xx = 0; xx < w; xx += 8) {
        // The last column and row of squares are trimmed to the asset: for h = 20 the rows start
        // at 0, 8 and 16, and the last is 4 high.
        SDL_Rect r{x_ + xx, y_ + yy, std::min(8, w - xx), std::min(8, h - yy)};
        bool dark = ((xx + yy) / 8) % 2;
        SDL_FillRect(surface_, &r, SDL_MapRGBA(surface_->format, dark ? 200 : 220, dark ? 200 : 220, dark ? 205 : 225, 255));
      }
    SDL_Rect dst{x_, y_, w, h};
    SDL_BlitScaled(s, &src, surface_, &dst);
    text(font_, label, x_, y_ + h + 2, SDL_Color{55, 71, 79, 255});
    x_ += cellW;
    // The 24 pixels hold the 2 pixel gap and the label line under the picture.
    rowH_ = std::max(rowH_, h + 24);
  }

  // Moves down just when the row holds a cell, so repeated calls add no empty space. A tallest
  // picture of 80 gives rowH_ 104, and y_ advances by 110.
  void newRow() {
    if (x_ > 12) y_ += rowH_ + 6;
    x_ = 12;
    rowH_ = 0;
  }

  // Draws one line with its top left at (x, y). A null font, an empty string or a failed rendering
  // draws nothing.
  void text(TTF_Font* f, const std::string& s, int x, int y, SDL_Color c) {
    if (!f || s.empty()) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(f, s.c_str(), c);
    if (!t) return;
    SDL_Rect dst{x, y, t->w, t->h};
    SDL_BlitSurface(t, nullptr, surface_, &dst);
    SDL_FreeSurface(t);
  }

  std::string root_;
  SDL_Surface* surface_ = nullptr;
  TTF_Font* font_ = nullptr;
  TTF_Font* title_ = nullptr;
  // 12 is the left margin as well as the sign of an empty row in newRow(), so the two must change
  // together.
  int x_ = 12, y_ = 8, rowH_ = 0;
};

}  // namespace

// Exits with 2 for wrong usage and 1 when SDL_ttf cannot start or the picture cannot be written.
// Missing assets are named on stderr but leave the status at 0.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: glorp-contact-sheet OUT.png\n";
    return 2;
  }
  const char* env = std::getenv("GLORP_ASSETS");
  // A variable that is set but empty counts as unset.
  std::string root = env && *env ? env : GLORP_ASSET_DIR;
  if (TTF_Init() != 0) {
    std::cerr << "glorp-contact-sheet: " << TTF_GetError() << "\n";
    return 1;
  }
  // Kept outside the inner block so it outlives the sheet, whose destructor must close the fonts
  // before TTF_Quit runs.
  int status = 0;
  {
    // The size is fixed: the width decides where rows wrap, and cells below the bottom edge are
    // clipped without a message, so added assets may need a taller sheet.
    Sheet sheet(1600, 2250, root);
    sheet.section("Creatures: the seven base outfits, then TORK's six outfits (STAND, frame 1)");
    for (const char* c : {"OLLY", "JOZET", "TORK", "FLIP", "FRANKUS", "DAZE", "LOON"})
      sheet.image(std::string("sprites/") + c + "_STAND", 1.0, c);
    for (const char* o : {"TORK", "TORK_TUXEDO", "TORK_MINER", "TORK_LUMBERJACK", "TORK_SUPERHERO", "TORK_CAPTAIN"})
      sheet.frames(std::string("sprites/") + o + "_STAND", 1.4, 1);
    sheet.section("Animation frames, cut by their frame files");
    sheet.frames("sprites/OLLY_ROLL", 1.0);
    sheet.frames("sprites/JOZET_SHADES_STAND", 1.0);
    sheet.frames("sprites/OLLY_HOLIDAY_FLY", 1.0);
    sheet.frames("sprites/OLLY_HOLIDAY_DRAG", 1.0);
    sheet.frames("sprites/gold_coin", 1.5);
    sheet.frames("sprites/cake_pink", 1.5);
    sheet.frames("sprites/GOBBLER_WALK", 1.0);
    sheet.frames("sprites/SPEARMINT_THROW", 0.6);
    sheet.frames("sprites/GLORP_EXPLOSION", 0.6);
    sheet.frames("sprites/GLORP_SPARKLE", 0.8);
    sheet.frames("sprites/GLORP_SKULL", 0.8);
    sheet.frames("sprites/puff", 0.8);
    sheet.frames("sprites/SPEARMINT_BALL", 0.8, 4);
    sheet.frames("sprites/WORLDMENU_W1", 0.5);
    sheet.frames("sprites/powerup_avatar_bomb", 0.7, 3);
    sheet.frames("sprites/colcrumpet_fail", 0.5, 3);
    sheet.section("Level pieces (resizeables) and a tile set");
    for (const char* r : {"crate", "crate_damaged", "crate_broken", "tnt_crate", "metal_crate", "stone_block_damaged",
                          "balloon_red", "balloon_blue", "balloon_pop", "rock_orb", "bomb_orb", "cage", "orange_yellow_block",
                          "laser"})
      sheet.image(std::string("resizeables/") + r, 0.7);
    sheet.image("resizeables/rope", 1.0);
    sheet.image("resizeables/chain", 1.0);
    sheet.image("resizeables/red_button_up_out", 1.0);
    sheet.image("resizeables/red_button_up_in", 1.0);
    sheet.image("resizeables/fan_button_left_out", 1.0);
    sheet.image("levelobjects/tiles_grassy_fields", 0.6);
    sheet.section("Buttons and stars");
    for (const char* b : {"buttons/pause_btn", "buttons/replay_btn", "buttons/help_btn", "buttons/start_btn",
                          "buttons/powerup_magnet", "buttons/powerup_magnet_grey", "buttons/powerup_bomb",
                          "buttons/music_on_btn_small", "buttons/sound_off_btn_small", "buttons/home_btn_small",
                          "buttons/large_next_btn", "menus/buy_btn", "menus/use_btn", "menus/back_btn_purple",
                          "menus/olly_btn", "menus/tork_selected_btn", "menus/mine_tab_orange",
                          "menus/store_powerup_slice", "levelbuttons/W2_open", "levelbuttons/W2_locked", "buttons/star1",
                          "buttons/star_shadow", "menus/star_orange", "menus/coin", "menus/coins",
                          "achievements/icon_stars", "achievements/achievement_popup", "buttons/new_record_text"})
      sheet.image(b, 0.8);
    sheet.section("Pages (quarter size)");
    for (const char* p : {"menus/title", "menus/main_page", "levelbuttons/worldmap_3", "levelbuttons/W1",
                          "menus/store_page_ipad", "levelobjects/tut_jozet2", "levelbuttons/card0_2", "menus/bio_tork",
                          "buttons/end_level_banner_success"})
      sheet.image(p, 0.25);
    sheet.image("menus/main_page_left_border", 0.25);
    if (!sheet.save(argv[1])) {
      std::cerr << "glorp-contact-sheet: cannot write " << argv[1] << ": " << IMG_GetError() << "\n";
      status = 1;
    }
  }
  TTF_Quit();
  return status;
}
