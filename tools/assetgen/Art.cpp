/*
 * Paints the game's generated pictures from JSON descriptions. drawImage picks a painter by the
 * "art" text, and the painter reads its options through descText, descColor, descNumber and
 * descFlag, which fall back when a key is absent or of another type. Shapes are laid down back to
 * front, so the order of calls is the layering. Many sizes scale with the picture, but pages,
 * tutorials and world maps also use fixed positions from a 640-high layout. Variation comes from
 * indexes and from stableHash, so a description gives the same layout of shapes each time.
 */
#include "tools/assetgen/Art.h"

#include "tools/assetgen/Creature.h"
#include "tools/assetgen/Scenery.h"

#include <algorithm>
#include <cmath>

namespace glorp::assets {

using nlohmann::json;

namespace {

const Color kWhite{255, 255, 255, 255};
const Color kInk{40, 40, 48, 255};

// Answers a double so that halving keeps the half pixel: a side of 65 gives 32.5.
double minSide(int w, int h) { return std::min(w, h); }

// Declared ahead because figureSlots paints coins before the definition appears.
void drawCoin(Canvas& c, double cx, double cy, double r);

// Painted controls under invisible touch areas ("buttons": [x, y, w, h, label]):
// the label is the control's own word, so it may be painted.
void paintedButtons(Canvas& c, const json& desc, double dy) {
  // An entry may go on with a colour and a text size after the label. Entries with fewer than five
  // values are skipped; values of another type than expected make the JSON library throw.
  auto buttons = desc.find("buttons");
  if (buttons == desc.end() || !buttons->is_array()) return;
  for (const auto& r : *buttons) {
    if (!r.is_array() || r.size() < 5) continue;
    double x = r[0].get<double>(), y = r[1].get<double>() + dy, w = r[2].get<double>(), h = r[3].get<double>();
    Color col = r.size() > 5 ? parseColor(r[5].get<std::string>()) : Color{245, 124, 0, 255};
    // A fifth of the shorter side, at most 24: a 200x60 control gets corners of 12.
    double rr = std::min(std::min(w, h) * 0.2, 24.0);
    // The dark shape ends 6 pixels below the face painted over it, which leaves a lip that makes
    // the control look raised.
    c.fillRoundRect(x + 6, y + 10, w - 12, h - 14, rr, shade(col, 0.5));
    c.fillVerticalGradient(x + 6, y + 6, w - 12, h - 16, rr, shade(col, 1.2), col);
    c.strokeRoundRect(x + 6, y + 6, w - 12, h - 16, rr, 3, withAlpha(kWhite, 200));
    double size = r.size() > 6 ? r[6].get<double>() : std::min(44.0, h * 0.45);
    outlinedText(c, r[4].get<std::string>(), x + 12, y + 8, w - 24, h - 20, size, kWhite);
  }
}

// Places where the game draws a figure (a price, a balance, a count): a dark
// pill, with a coin before it unless marked "plain"; never a word.
void figureSlots(Canvas& c, const json& desc) {
  auto slots = desc.find("slots");
  if (slots == desc.end() || !slots->is_array()) return;
  for (const auto& r : *slots) {
    if (!r.is_array() || r.size() < 4) continue;
    double x = r[0].get<double>(), y = r[1].get<double>(), w = r[2].get<double>(), h = r[3].get<double>();
    c.fillRoundRect(x, y, w, h, h / 2, Color{0, 0, 0, 70});
    bool plain = r.size() > 4 && r[4].is_string() && r[4].get<std::string>() == "plain";
    // The coin lies outside the slot: with h = 50 its centre is 21 left of x and its radius 16, so
    // a slot needs about three quarters of its height free on that side.
    if (!plain) drawCoin(c, x - h * 0.42, y + h / 2, h * 0.32);
  }
}

// A back arrow painted where the screen has an invisible back area.
void backArrow(Canvas& c, const json& desc) {
  auto a = desc.find("backArrow");
  if (a == desc.end() || !a->is_array() || a->size() != 4) return;
  double x = (*a)[0].get<double>(), y = (*a)[1].get<double>(), w = (*a)[2].get<double>(), h = (*a)[3].get<double>();
  // The 4 pixels of margin keep the rim and the shadow, which sits 3 lower, inside the area: a
  // 60x60 area gives a radius of 26.
  double r = std::min(w, h) / 2 - 4;
  Color col = descColor(desc, "arrowColor", Color{230, 126, 34, 255});
  c.fillEllipse(x + w / 2, y + h / 2 + 3, r, r, shade(col, 0.5));
  c.fillEllipse(x + w / 2, y + h / 2, r, r, col);
  c.strokeEllipse(x + w / 2, y + h / 2, r, r, std::max(2.0, r * 0.06), withAlpha(kWhite, 200));
  drawSymbol(c, "arrow_left", x + w / 2, y + h / 2, r * 0.55, kWhite);
}

// Paints background, title, subtitle and cast first, then slots, buttons and the back arrow, so
// that the controls stay on top.
void drawPage(Canvas& c, const json& desc, int w, int h) {
  Color base = descColor(desc, "color");
  std::string look = descText(desc, "look");
  // A page 768 high gives 64; a page of 640 or less gives 0.
  double dy = h > 640 ? (h - 640) / 2.0 : 0;  // iPad pages keep the 640 layout centred
  if (!look.empty()) {
    drawScenery(c, look, 0, 0, w, h);
  } else {
    // The bands lean right by h as they rise, so they must start at -h; starting at 0 would leave
    // the top-left corner bare.
    c.fillVerticalGradient(0, 0, w, h, 0, shade(base, 1.25), shade(base, 0.8));
    // Soft diagonal bands so a page never reads as a flat fill.
    for (int i = -h; i < w; i += 80) c.line(i, h, i + h, 0, 18, Color{255, 255, 255, 22});
  }
  std::string title = descText(desc, "title");
  if (!title.empty()) {
    // A picture lower than 200 has no room for a banner, so the title takes the whole of it.
    if (h >= 200) {
      // "band": [x, y, w, h] of the title's banner, clear of the screen's controls.
      double bx = w * 0.3, by = 14, bw = w * 0.4, bh = std::min(90.0, h * 0.3);
      // The band is given in the 640 layout; dy is added when it is painted, so a description must
      // not include it.
      if (auto band = desc.find("band"); band != desc.end() && band->is_array() && band->size() == 4) {
        bx = (*band)[0].get<double>(), by = (*band)[1].get<double>(), bw = (*band)[2].get<double>(),
        bh = (*band)[3].get<double>();
      }
      c.fillRoundRect(bx, dy + by, bw, bh, 20, Color{0, 0, 0, 70});
      outlinedText(c, title, bx + 10, dy + by + 6, bw - 20, bh - 12, descNumber(desc, "titlePx", 52), kWhite);
    } else {
      outlinedText(c, title, 0, 0, w, h, h * 0.6, kWhite);
    }
  }
  std::string sub = descText(desc, "subtitle");
  if (!sub.empty())
    outlinedText(c, sub, w * 0.1, dy + 640 * 0.45, w * 0.8, 160, descNumber(desc, "subtitlePx", 40), kWhite);
  // "cast": the seven creatures standing along the ground.
  if (descFlag(desc, "cast")) {
    // Packed as red, green, blue bytes. Narrowing to uint8_t drops the higher bits, so 0x7AC943
    // unpacks to 122, 201, 67.
    const unsigned colours[] = {0x7AC943, 0xFF7EB9, 0xE0782F, 0x3FA9F5, 0x8E9A5B, 0xF7D038, 0x31C6B5};
    for (int i = 0; i < 7; ++i) {
      Color body{static_cast<uint8_t>(colours[i] >> 16), static_cast<uint8_t>(colours[i] >> 8),
                 static_cast<uint8_t>(colours[i]), 255};
      // Centres run from 150 to 810 in steps of 110, whatever the page's width. Odd ones stand 12
      // higher with lifted arms, and the first three look the opposite way from the rest.
      drawCreature(c, 150 + i * 110, dy + 505 - (i % 2) * 12, 1.5, CreatureLook{body, body, "none"},
                   CreaturePose{.lookX = i < 3 ? 0.6 : -0.6, .armLift = i % 2 ? 1.0 : 0.0});
    }
  }
  figureSlots(c, desc);
  paintedButtons(c, desc, dy);
  backArrow(c, desc);
}

void drawWorldmap(Canvas& c, const json& desc, int w, int h) {
  // drawPage works on a copy without the title, because the map paints its title in a banner of
  // its own at the end. Slots and buttons in the description are painted by drawPage, so they lie
  // beneath the islands.
  json plain = desc;
  plain.erase("regions");
  plain.erase("title");
  drawPage(c, plain, w, h);
  double dy = h > 640 ? (h - 640) / 2.0 : 0;
  // The number of worlds unlocked from the start of the list: 5 opens indexes 0 to 4. Text that is
  // no number reads as 0 and locks them all.
  int open = std::atoi(descText(desc, "open", "5").c_str());
  auto regions = desc.find("regions");
  if (regions == desc.end()) return;
  // Dotted paths between the worlds, then the islands, each with its sign.
  for (size_t i = 0; i + 1 < regions->size(); ++i) {
    // Comparing i + 1 with the size, rather than i with size - 1, keeps an empty list from
    // wrapping round to a huge unsigned count.
    const auto &a = (*regions)[i], &b = (*regions)[i + 1];
    double ax = a[0].get<double>() + 96, ay = a[1].get<double>() + 110 + dy;
    double bx = b[0].get<double>() + 96, by = b[1].get<double>() + 110 + dy;
    // Steps 1 to 11 of 12 leave out both end points, and the islands painted afterwards cover the
    // dots nearest to them.
    for (int k = 1; k < 12; ++k) {
      double t = k / 12.0;
      c.fillEllipse(ax + (bx - ax) * t, ay + (by - ay) * t, 4, 4, Color{255, 240, 200, 200});
    }
  }
  for (size_t i = 0; i < regions->size(); ++i) {
    const auto& r = (*regions)[i];
    double x = r[0].get<double>(), y = r[1].get<double>() + dy;
    bool isOpen = static_cast<int>(i) < open;
    // The sixth value, the island's look, is optional; the fifth, the text on its sign, is read
    // without a check and must be there.
    std::string look = r.size() > 5 ? r[5].get<std::string>() : "";
    drawIsland(c, look, x + 96, y + 92, 84, isOpen);
    if (!isOpen) drawSymbol(c, "lock", x + 96, y + 96, 30, Color{255, 236, 179, 255});
    // The sign along the square's bottom.
    Color sign = isOpen ? Color{121, 85, 72, 255} : Color{97, 97, 97, 255};
    c.fillRoundRect(x + 36, y + 152, 120, 36, 10, shade(sign, 0.7));
    c.fillRoundRect(x + 36, y + 150, 120, 34, 10, sign);
    outlinedText(c, r[4].get<std::string>(), x + 42, y + 152, 108, 30, 24, kWhite);
  }
  c.fillRoundRect(130, dy + 16, 330, 80, 20, Color{0, 0, 0, 70});
  outlinedText(c, descText(desc, "title"), 140, dy + 22, 310, 68, 52, kWhite);
}

void drawBorder(Canvas& c, const json& desc, int w, int h) {
  Color base = shade(descColor(desc, "color"), 0.7);
  c.fillVerticalGradient(0, 0, w, h, 0, base, shade(base, 0.7));
  // Each stripe drops by w on its way across, so starting at -w is what fills the top-right
  // corner.
  for (int y = -w; y < h; y += 40) c.line(0, y, w, y + w, 8, Color{255, 255, 255, 40});
  bool left = descText(desc, "side") == "left";
  // A left border has its dark edge on the right, at w - 6; any other has it on the left, at 0.
  double x = left ? w - 6 : 0;
  c.fillRect(x, 0, 6, h, shade(base, 0.5));
}

// Layers the body, symbol, label, caption, slash and slots in that order. Symbol, label and
// caption share the height, so the presence of one changes the place or size of another.
void drawButton(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  // The number is narrowed to a byte, so it has to lie between 0 and 255.
  if (auto a = desc.find("alpha"); a != desc.end() && a->is_number()) col.a = static_cast<uint8_t>(a->get<int>());
  // "circle" and "rounded" have a body; another value, such as "none", leaves just the symbol and
  // texts.
  std::string shape = descText(desc, "shape", "rounded");
  double s = minSide(w, h);
  if (shape == "circle") {
    double r = s / 2 - 2;
    // The shadow takes the button's own alpha, so a translucent button does not get a solid
    // shadow.
    c.fillEllipse(w / 2.0, h / 2.0 + 3, r, r, withAlpha(shade(col, 0.5), col.a));
    c.fillEllipse(w / 2.0, h / 2.0, r, r, col);
    c.fillEllipse(w / 2.0, h / 2.0 - r * 0.35, r * 0.7, r * 0.45, Color{255, 255, 255, 50});
    c.strokeEllipse(w / 2.0, h / 2.0, r, r, std::max(2.0, r * 0.06), withAlpha(kWhite, 200));
  } else if (shape == "rounded") {
    double r = std::min(s * 0.25, 24.0);
    c.fillRoundRect(1, 4, w - 2, h - 5, r, shade(col, 0.5));
    c.fillVerticalGradient(1, 1, w - 2, h - 5, r, shade(col, 1.2), col);
    c.strokeRoundRect(1, 1, w - 2, h - 5, r, std::max(2.0, s * 0.04), withAlpha(kWhite, 190));
  }
  std::string symbol = descText(desc, "symbol");
  std::string label = descText(desc, "label");
  std::string caption = descText(desc, "caption");
  // Without a body there is no coloured face for white to stand out from, so the symbol takes the
  // button's colour itself.
  Color ink = shape == "none" ? col : kWhite;
  if (!symbol.empty() && symbol != "none") {
    // A symbol alone sits in the middle; with a label it moves up to 0.4 of the height and
    // shrinks, leaving the label the part from 0.6 down.
    double cy = label.empty() ? h / 2.0 : h * 0.4;
    drawSymbol(c, symbol, w / 2.0, cy, s * (label.empty() ? 0.28 : 0.22), ink);
  }
  if (!label.empty()) {
    double ly = symbol.empty() ? 0 : h * 0.6;
    double lh = symbol.empty() ? h - 4 : h * 0.35;
    // Labels of one or two bytes, such as level numbers, are set larger: with s = 100 they get 55,
    // or 40 above a caption, where longer ones get 30. "labelPx" overrides this.
    double size = descNumber(desc, "labelPx", label.size() <= 2 ? s * (caption.empty() ? 0.55 : 0.4) : s * 0.3);
    double lx = w * 0.08, lw = w * 0.84;
    // Makes room for the caption, which starts at 0.72 of the height: a button 100 high without a
    // symbol has its label box cut from 96 to 72.
    lh = caption.empty() ? lh : lh * 0.75;
    // "labelBox": [x, y, w, h] where the label goes, away from a live figure.
    if (auto box = desc.find("labelBox"); box != desc.end() && box->is_array() && box->size() == 4)
      lx = (*box)[0].get<double>(), ly = (*box)[1].get<double>(), lw = (*box)[2].get<double>(), lh = (*box)[3].get<double>();
    outlinedText(c, label, lx, ly, lw, lh, size, kWhite);
  }
  if (!caption.empty()) outlinedText(c, caption, 0, h * 0.72, w, h * 0.26, h * 0.18, kWhite);
  if (descFlag(desc, "slash")) c.line(w * 0.22, h * 0.78, w * 0.78, h * 0.22, s * 0.09, Color{220, 40, 40, 255});
  figureSlots(c, desc);
}

void drawPanel(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  // A tenth of the shorter side, at most 30. The scenery's inset and the inner frame's corners are
  // derived from it.
  double r = std::min(minSide(w, h) * 0.1, 30.0);
  c.fillRoundRect(0, 4, w, h - 4, r, shade(col, 0.5));
  c.fillVerticalGradient(0, 0, w, h - 6, r, shade(col, 1.2), shade(col, 0.9));
  // "look": the world's scenery in a window of the panel; "island": its island.
  if (std::string look = descText(desc, "look"); !look.empty()) {
    double inset = r * 0.6;
    c.save();
    // The clip holds the scenery to its window and must be undone before the badge and frame are
    // painted. A 400x300 panel has r = 30 and inset 18, which gives a window of 364x258.
    c.setClip(static_cast<int>(inset), static_cast<int>(inset), static_cast<int>(w - 2 * inset),
              static_cast<int>(h - 6 - 2 * inset));
    drawScenery(c, look, inset, inset, w - 2 * inset, h - 6 - 2 * inset);
    c.resetClip();
    c.restore();
  }
  // "badge": [cx, cy, r], a calm disc where the screen draws a figure over the scenery.
  if (auto badge = desc.find("badge"); badge != desc.end() && badge->is_array() && badge->size() == 3) {
    double bx = (*badge)[0].get<double>(), by = (*badge)[1].get<double>(), br = (*badge)[2].get<double>();
    c.fillEllipse(bx, by + 4, br, br, Color{0, 0, 0, 70});
    c.fillEllipse(bx, by, br, br, shade(col, 0.75));
    c.strokeEllipse(bx, by, br, br, 4, withAlpha(kWhite, 200));
  }
  if (std::string island = descText(desc, "island"); !island.empty())
    drawIsland(c, island, w / 2.0, h * 0.38, std::min(w, h) * 0.22, true);
  // Painted after the scenery and the island so that the frame lies over them.
  c.strokeRoundRect(4, 4, w - 8, h - 14, r * 0.8, 4, withAlpha(kWhite, 180));
  // "titleSize": the title's height as a share of the page (pages whose
  // screens draw their own texts under the title want a smaller one).
  double titleH = std::clamp(h * descNumber(desc, "titleSize", 0.16), 24.0, 90.0);
  // The title's height is 0.16 of the panel by default, held between 24 and 90: a panel 640 high
  // would give 102.4 and gets 90. "titleBox" replaces all four values, and the default text size
  // follows its height.
  double tx = w * 0.06, ty = h * 0.05, tw = w * 0.88, th = titleH;
  if (auto box = desc.find("titleBox"); box != desc.end() && box->is_array() && box->size() == 4)
    tx = (*box)[0].get<double>(), ty = (*box)[1].get<double>(), tw = (*box)[2].get<double>(), th = (*box)[3].get<double>();
  outlinedText(c, descText(desc, "title"), tx, ty, tw, th, descNumber(desc, "titlePx", th * 0.8), kWhite);
  figureSlots(c, desc);
  paintedButtons(c, desc, 0);
  if (descFlag(desc, "star")) c.fillStar(w / 2.0, h * 0.6, h * 0.25, h * 0.11, 5, 0, Color{255, 207, 0, 255});
}

void drawText(Canvas& c, const json& desc, int w, int h) {
  // The box is 4 narrower than the picture, so the shadow outlinedText shifts 2 to the right still
  // ends within the width.
  outlinedText(c, descText(desc, "label"), 2, 1, w - 4, h - 2, descNumber(desc, "px", h * 0.8), descColor(desc, "color"));
}

void drawStar(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  if (auto a = desc.find("alpha"); a != desc.end() && a->is_number()) col.a = static_cast<uint8_t>(a->get<int>());
  double cx = w / 2.0, cy = h * 0.53, outer = minSide(w, h) * 0.5, inner = outer * 0.45;
  // The outline form is two translucent stars with fixed alphas of 110 and 150, so "alpha" in the
  // description has no effect on it.
  if (descFlag(desc, "outline")) {
    c.fillStar(cx, cy, outer, inner, 5, 0, withAlpha(col, 110));
    c.fillStar(cx, cy, outer * 0.8, inner * 0.8, 5, 0, withAlpha(shade(col, 0.5), 150));
  } else {
    // Shadow, face and highlight: the face is a little smaller and higher than the shadow, which
    // leaves a dark rim.
    c.fillStar(cx, cy + outer * 0.04, outer, inner, 5, 0, withAlpha(shade(col, 0.55), col.a));
    c.fillStar(cx, cy, outer * 0.94, inner * 0.94, 5, 0, col);
    c.fillStar(cx - outer * 0.08, cy - outer * 0.1, outer * 0.45, inner * 0.45, 5, 0, Color{255, 255, 255, 70});
  }
  std::string label = descText(desc, "label");
  // The label is kept to the star's body, reaching no further than the inner radius to each side.
  if (!label.empty()) outlinedText(c, label, cx - inner, cy - inner * 0.8, inner * 2, inner * 1.6, inner * 1.2, kWhite);
}

void drawBar(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  double r = std::min(h * 0.3, 24.0);
  c.fillVerticalGradient(0, 0, w, h, r, shade(col, 1.15), shade(col, 0.85));
  // On a bar of 12 pixels or less the 2-pixel outline would swallow most of the fill, so it is
  // left out.
  if (h > 12) c.strokeRoundRect(1, 1, w - 2, h - 2, r, 2, withAlpha(shade(col, 0.5), 220));
  std::string label = descText(desc, "label");
  if (!label.empty()) {
    bool right = descText(desc, "align") == "right";
    // A right-hand label starts at a quarter of the width and ends at 0.97 of it, which leaves the
    // left end free.
    outlinedText(c, label, right ? w * 0.25 : 8, 4, right ? w * 0.72 : w - 16, h - 8, h * 0.45, kWhite);
  }
  // Holds for names that begin with this folder, not for those that merely contain it.
  if (descText(desc, "name").find("achievements/") == 0)
    c.fillStar(h * 0.5 + 6, h * 0.5, h * 0.35, h * 0.16, 5, 0, Color{255, 207, 0, 255});
}

// The darker disc sits 8% of the radius lower, so a thin crescent of it shows as the coin's edge.
void drawCoin(Canvas& c, double cx, double cy, double r) {
  c.fillEllipse(cx, cy + r * 0.08, r, r, Color{176, 120, 0, 255});
  c.fillEllipse(cx, cy, r, r, Color{255, 193, 7, 255});
  c.strokeEllipse(cx, cy, r * 0.75, r * 0.75, std::max(1.0, r * 0.1), Color{200, 140, 0, 255});
  c.text("G", cx - r, cy - r, 2 * r, 2 * r, r * 1.1, Color{170, 110, 0, 255});
}

void drawFace(Canvas& c, const json& desc, int w, int h) {
  bool selected = descFlag(desc, "selected");
  Color bg = selected ? Color{255, 224, 130, 255} : Color{255, 255, 255, 200};
  c.fillRoundRect(2, 2, w - 4, h - 4, 18, bg);
  c.strokeRoundRect(2, 2, w - 4, h - 4, 18, selected ? 6 : 3, selected ? Color{245, 124, 0, 255} : kInk);
  CreatureLook look{descColor(desc, "body"), descColor(desc, "color"), "none"};
  // The scale is fixed at 1.2, so the creature does not follow the picture's size as the frame
  // does.
  drawCreature(c, w / 2.0, h / 2.0 + 4, 1.2, look, CreaturePose{});
}

// A small picture of what a creature does, in the box (x, y, w, h).
void abilityPicture(Canvas& c, const std::string& ability, double x, double y, double w, double h) {
  // An ability with no branch below paints nothing, just as an empty one does.
  if (ability.empty()) return;
  const Color orange{245, 124, 0, 255}, ink{93, 64, 55, 255};
  const double cy = y + h / 2;
  if (ability == "toss" || ability == "bounce") {
    // The path of a toss: dots along an arc (bounces for a bouncing toss).
    int hops = ability == "bounce" ? 3 : 1;
    for (int k = 0; k <= 36; ++k) {
      // hop is the fraction of the current hop done, and 4 * hop * (1 - hop) is a parabola from 0
      // up to 1 and back. Each bounce divides the height by its number: with h = 120 the three
      // peaks are 108, 54 and 36.
      double t = k / 36.0, hop = std::fmod(t * hops, 1.0);
      double px = x + w * t, py = y + h - h * 0.9 * 4 * hop * (1 - hop) / (ability == "bounce" ? 1 + std::floor(t * hops) : 1);
      c.fillEllipse(px, py, 4, 4, orange);
    }
    c.fillPolygon({{x + w, y + h}, {x + w - 22, y + h - 6}, {x + w - 10, y + h - 24}}, orange);
  } else if (ability == "current") {
    for (int k = 0; k < 3; ++k) {
      // Rows lie 38 apart from y + 20, so the lowest arrowhead reaches y + 108 and the box has to
      // be at least that high. The waves stop 30 short of the right side to leave room for the
      // heads.
      double ly = y + 20 + k * 38;
      for (double px = x; px < x + w - 30; px += 6)
        c.fillEllipse(px, ly + std::sin((px - x) / 18) * 8, 3, 3, Color{41, 182, 246, 255});
      c.fillPolygon({{x + w - 10, ly}, {x + w - 34, ly - 12}, {x + w - 34, ly + 12}}, Color{41, 182, 246, 255});
    }
  } else if (ability == "smash") {
    c.fillRect(x + w * 0.35, y + 10, w * 0.3, h - 20, Color{158, 158, 158, 255});
    c.line(x + w * 0.45, y + 10, x + w * 0.52, cy, 4, ink);
    c.line(x + w * 0.52, cy, x + w * 0.44, y + h - 10, 4, ink);
    c.line(x + w * 0.52, cy, x + w * 0.65, cy - 15, 4, ink);
    drawSymbol(c, "arrow_right", x + w * 0.15, cy, 28, orange);
  } else if (ability == "slice") {
    c.fillRoundRect(x, cy - 7, w * 0.44, 14, 7, Color{200, 161, 101, 255});
    c.fillRoundRect(x + w * 0.56, cy - 7, w * 0.44, 14, 7, Color{200, 161, 101, 255});
    c.line(x + w * 0.42, y + h - 5, x + w * 0.58, y + 5, 6, orange);
  } else if (ability == "spear") {
    c.line(x + 20, cy, x + w - 40, cy, 8, Color{141, 110, 99, 255});
    c.fillPolygon({{x + w, cy}, {x + w - 44, cy - 16}, {x + w - 44, cy + 16}}, Color{120, 144, 156, 255});
    c.strokeEllipse(x + w * 0.5, cy, 34, 34, 5, orange);
  } else if (ability == "bomb") {
    c.fillStar(x + w / 2, cy, h * 0.5, h * 0.22, 12, 0, orange);
    // Twelve points are 30 degrees apart, so a turn of 15 puts the inner star's points between the
    // outer ones.
    c.fillStar(x + w / 2, cy, h * 0.3, h * 0.15, 12, 15, Color{255, 235, 59, 255});
  }
}

// The card has fixed coordinates that centre it on a 960x640 page (110 + 740 + 110 and 80 + 480 +
// 80); w and h size just the dark veil behind it.
void drawTutorial(Canvas& c, const json& desc, int w, int h) {
  Color base = descColor(desc, "color");
  c.fillRect(0, 0, w, h, Color{0, 0, 0, 120});
  c.fillRoundRect(110, 80, 740, 480, 30, base);
  c.strokeRoundRect(110, 80, 740, 480, 30, 6, Color{245, 124, 0, 255});
  c.text(descText(desc, "title"), 230, 100, 600, 80, 54, kInk);
  c.text(descText(desc, "subtitle"), 330, 250, 480, 160, 34, kInk, false);
  // With a "body" colour the creature is shown at the left; without one a star fills the lower
  // right.
  if (desc.find("body") != desc.end()) {
    CreatureLook look{descColor(desc, "body"), descColor(desc, "body"), "none"};
    drawCreature(c, 240, 350, 2.4, look, CreaturePose{.armLift = 1});
  } else {
    drawSymbol(c, "star", 700, 450, 70, Color{245, 124, 0, 255});
  }
  // The box ends at 800, 540, inside the card's edges at 850, 560.
  abilityPicture(c, descText(desc, "ability"), 440, 420, 360, 120);
  auto close = desc.find("close");
  if (close != desc.end() && close->is_array() && close->size() == 4) {
    // The button is a circle, so the width serves as its diameter and the fourth value is not
    // used.
    double x = (*close)[0].get<double>(), y = (*close)[1].get<double>(), s = (*close)[2].get<double>();
    c.fillEllipse(x + s / 2, y + s / 2, s / 2, s / 2, Color{211, 47, 47, 255});
    c.line(x + s * 0.3, y + s * 0.3, x + s * 0.7, y + s * 0.7, s * 0.12, kWhite);
    c.line(x + s * 0.7, y + s * 0.3, x + s * 0.3, y + s * 0.7, s * 0.12, kWhite);
  }
}

void drawTileset(Canvas& c, const json& desc, int w, int h) {
  auto tile = desc.find("tile");
  // Tiles are square: just the first value of "tile" counts, and it must be above 0 because the
  // sizes are divided by it.
  int t = tile != desc.end() ? (*tile)[0].get<int>() : 64;
  int cols = w / t, rows = h / t;
  std::string look = descText(desc, "look");
  // Ids run row by row from 0. A 256x128 picture with tiles of 64 has 4 columns, so id 5 lands at
  // 64, 64. Leftover strips that hold no whole tile stay unpainted.
  for (int id = 0; id < cols * rows; ++id) drawWorldTile(c, look, id, (id % cols) * t, (id / cols) * t, t);
}

void drawBlock(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  c.fillRect(0, 0, w, h, shade(col, 0.6));
  c.fillRect(3, 3, w - 6, h - 6, col);
  c.fillRect(3, 3, w - 6, std::max(3.0, h * 0.12), shade(col, 1.3));
  if (desc.find("stripe") != desc.end()) {
    Color stripe = descColor(desc, "stripe");
    // x + y is constant along a diagonal, so the test gives slanted stripes, 16 pixels on and 16
    // off along a row. The region stops 3 pixels short of each side to keep the frame visible.
    c.fillRegion(3, 3, w - 3, h - 3, [](double x, double y) { return std::fmod(x + y + 1000, 32) < 16; }, stripe);
  }
  if (descFlag(desc, "damaged")) {
    Color crack = shade(col, 0.35);
    // The three cracks meet at one point, 0.45 across and halfway down, so they read as a single
    // fork.
    c.line(w * 0.2, 0, w * 0.45, h * 0.5, 3, crack);
    c.line(w * 0.45, h * 0.5, w * 0.35, h, 3, crack);
    c.line(w * 0.45, h * 0.5, w * 0.8, h * 0.35, 3, crack);
  }
}

void drawCrate(Canvas& c, const json& desc, int w, int h) {
  Color wood = descColor(desc, "color"), dark = shade(wood, 0.55);
  // The frame's thickness, which also sets the width of the brace and the size of the nails.
  double b = minSide(w, h) * 0.14;
  c.fillRect(0, 0, w, h, dark);
  c.fillRect(b, b, w - 2 * b, h - 2 * b, wood);
  // Three lines divide the inner face into four boards of equal height.
  for (int i = 1; i < 4; ++i) c.line(b, b + i * (h - 2 * b) / 4, w - b, b + i * (h - 2 * b) / 4, 2, shade(wood, 0.8));
  c.line(b, h - b, w - b, b, b * 0.8, shade(wood, 0.75));  // the diagonal brace
  // The top and bottom planks come after the brace so that they cover its ends at the corners.
  c.fillRect(0, 0, w, b, shade(wood, 0.8));
  c.fillRect(0, h - b, w, b, shade(wood, 0.7));
  for (double x : {b / 2, w - b / 2})
    for (double y : {b / 2, h - b / 2}) c.fillEllipse(x, y, b * 0.22, b * 0.22, Color{60, 60, 60, 255});
  std::string label = descText(desc, "label");
  if (!label.empty()) outlinedText(c, label, b, h * 0.3, w - 2 * b, h * 0.4, h * 0.3, Color{255, 235, 59, 255});
  if (descFlag(desc, "damaged")) {
    Color crack{30, 20, 10, 255};
    c.line(w * 0.3, 0, w * 0.5, h * 0.45, 4, crack);
    c.line(w * 0.5, h * 0.45, w * 0.4, h, 4, crack);
    c.line(w * 0.5, h * 0.45, w, h * 0.6, 4, crack);
  }
}

void drawShards(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  // Seeding from the name gives each picture a scatter of its own that stays the same when it is
  // made again.
  unsigned seed = stableHash(descText(desc, "name"));
  for (int i = 0; i < 9; ++i) {
    // A linear congruential step; unsigned arithmetic wraps, so the overflow is well defined.
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after few steps, so the positions take higher ones.
    // They map to 0.15 to 0.85 of the side: a draw of 50 gives 0.15 + 0.35 = 0.5.
    double cx = w * (0.15 + 0.7 * ((seed >> 8) % 100) / 100.0);
    double cy = h * (0.15 + 0.7 * ((seed >> 16) % 100) / 100.0);
    // Sizes cycle through 0.08, 0.14 and 0.20 of the shorter side, so large and small pieces mix
    // evenly.
    double s = minSide(w, h) * (0.08 + 0.06 * (i % 3));
    double a = i * 0.9;
    c.fillPolygon({{cx + s * std::cos(a), cy + s * std::sin(a)},
                   {cx + s * std::cos(a + 2.2), cy + s * std::sin(a + 2.2)},
                   {cx + s * 0.6 * std::cos(a + 4.1), cy + s * 0.6 * std::sin(a + 4.1)}},
                  i % 2 ? col : shade(col, 0.7));
  }
}

void drawBalloon(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  // The top stays 2 pixels inside the picture and the lower part is left for the string: at a
  // height of 100 the body ends at 78 and the string at 99.
  double rx = w * 0.45, ry = h * 0.38, cx = w / 2.0, cy = ry + 2;
  // The string comes first so that the knot and the body cover its upper end.
  c.line(cx, cy + ry, cx + w * 0.1, h - 1, 2, Color{90, 90, 90, 255});
  c.fillPolygon({{cx - 5, cy + ry + 6}, {cx + 5, cy + ry + 6}, {cx, cy + ry - 2}}, shade(col, 0.7));
  c.fillEllipse(cx, cy, rx, ry, shade(col, 0.75));
  c.fillEllipse(cx - rx * 0.05, cy - ry * 0.05, rx * 0.92, ry * 0.92, col);
  c.fillEllipse(cx - rx * 0.35, cy - ry * 0.4, rx * 0.22, ry * 0.28, Color{255, 255, 255, 140});
}

void drawBurst(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  double cx = w / 2.0, cy = h / 2.0, r = minSide(w, h) / 2 - 2;
  c.fillStar(cx, cy, r, r * 0.45, 10, 0, withAlpha(col, 200));
  // Ten points are 36 degrees apart, so a turn of 18 sets the inner star's points between the
  // outer ones.
  c.fillStar(cx, cy, r * 0.6, r * 0.3, 10, 18, Color{255, 235, 59, 230});
  c.text("POP", cx - r * 0.5, cy - r * 0.3, r, r * 0.6, r * 0.35, kInk);
}

void drawCage(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  double b = minSide(w, h) * 0.08;
  c.fillRect(0, 0, w, b, col);
  c.fillRect(0, h - b, w, b, col);
  for (int i = 0; i <= 5; ++i) {
    // Six bars: the first is centred b / 2 from the left and the last b / 2 from the right, so
    // both stay inside the picture.
    double x = b / 2 + i * (w - b) / 5.0;
    c.line(x, b, x, h - b, b * 0.6, shade(col, 1.2));
  }
}

void drawOrb(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  double r = minSide(w, h) / 2 - 1;
  c.fillRegion(
      w / 2.0 - r, h / 2.0 - r, w / 2.0 + r, h / 2.0 + r,
      [=](double x, double y) { return (x - w / 2.0) * (x - w / 2.0) + (y - h / 2.0) * (y - h / 2.0) <= r * r; },
      [=](double x, double y) {
        // Distance from a highlight up and left of the centre, as a share of the diameter. The
        // colour is lightest there; half a diameter away the mix towards the dark shade has
        // reached 0.7.
        double d = std::hypot(x - w * 0.38, y - h * 0.35) / (2 * r);
        return mix(shade(col, 1.4), shade(col, 0.6), std::min(1.0, d * 1.4));
      });
  std::string label = descText(desc, "label");
  if (!label.empty()) outlinedText(c, label, 0, 0, w, h, r, Color{255, 235, 59, 255});
}

void drawCord(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  if (descFlag(desc, "metal")) {
    // Links are 1.4 h wide but start 1.2 h apart, so neighbours overlap by 0.2 h and look joined.
    // The alternating shade tells them apart.
    for (double x = 0; x < w; x += h * 1.2)
      c.strokeEllipse(x + h * 0.6, h / 2.0, h * 0.7, h * 0.45, 2.5, static_cast<int>(x / (h * 1.2)) % 2 ? shade(col, 0.8) : col);
    // The twist and the fuse's sparks belong to the rope form, so a metal cord ends here.
    return;
  }
  c.fillRoundRect(0, h * 0.15, w, h * 0.7, h * 0.35, col);
  // Starting at -h lets the slanted strands reach the left end instead of beginning with a gap.
  for (double x = -h; x < w; x += h * 0.8) c.line(x, h * 0.85, x + h * 0.6, h * 0.15, 2, shade(col, 0.65));
  if (descFlag(desc, "fuse"))
    for (double x = h; x < w; x += h * 2) c.fillEllipse(x, h / 2.0, 2, 2, Color{255, 160, 0, 255});
}

// A poison laser curtain, stretched over the whole poison area: a red haze,
// "beams" bright beams with a white core and a wide glow, an emitter along the
// top and the beams' hot spots along the bottom.
void drawLaser(Canvas& c, const json& desc, int w, int h) {
  const Color col = descColor(desc, "color", Color{255, 45, 111, 255});
  // At least one beam, since the width is divided by this number.
  const int beams = std::max(1, static_cast<int>(descNumber(desc, "beams", 3)));
  // The widths follow the strip each beam has: 3 beams over 300 pixels give a pitch of 100, a glow
  // of 20 and a core of 5.
  const double pitch = static_cast<double>(w) / beams, glow = pitch * 0.2, core = std::max(1.5, pitch * 0.05);
  const double housing = std::max(4.0, h * 0.045);
  const Color hot = mix(col, kWhite, 0.55);
  c.fillRegion(
      0, 0, w, h, [](double, double) { return true; },
      [=](double x, double y) {
        // Folds x into its own beam's strip and takes the distance to the strip's middle: with a
        // pitch of 100, x = 130 becomes 30 and lies 20 from the beam.
        double d = std::fabs(std::fmod(x, pitch) - pitch / 2);
        // A bell curve that is 1 on the beam and about 0.37 at a distance of one glow.
        double g = std::exp(-(d * d) / (glow * glow));
        // The haze thickens towards both ends, where the beams leave and land.
        double ends = std::max(0.0, 1 - std::min(y, h - y) / (h * 0.18));
        // The terms add up to at most 28 + 40 + 140 = 208, which fits the byte it is narrowed to.
        double a = 28 + 40 * ends + 140 * g;
        // Tested from the inside out: the white core, then the hot fringe up to 2.2 times its
        // width, then the glow and haze.
        if (d < core) return Color{255, 240, 246, 255};
        if (d < core * 2.2) return withAlpha(hot, 240);
        return withAlpha(mix(col, hot, g * 0.6), static_cast<uint8_t>(std::min(235.0, a)));
      });
  // The housing and the spots are painted over the curtain to hide where the beams start and land.
  c.fillRect(0, 0, w, housing, Color{55, 71, 79, 255});
  c.fillRect(0, housing - 1.5, w, 1.5, Color{120, 144, 156, 255});
  for (int i = 0; i < beams; ++i) {
    double x = (i + 0.5) * pitch;
    c.fillEllipse(x, housing, core * 2.6, housing * 0.45, hot);
    c.fillEllipse(x, h - 1, glow * 0.9, housing * 0.5, withAlpha(hot, 200));
    c.fillEllipse(x, h - 1, core * 2, housing * 0.3, kWhite);
  }
}

void drawPlate(Canvas& c, const json& desc, int w, int h) {
  Color col = descColor(desc, "color");
  std::string facing = descText(desc, "facing", "up");
  bool pressed = descText(desc, "pressed") == "in";
  bool invisible = descText(desc, "set") == "invisible_button";
  // Draw as an "up" plate of L x S, turned to face its way.
  bool vertical = facing == "left" || facing == "right";
  // L runs along the surface the plate is mounted on and S away from it, so a plate facing
  // sideways swaps width and height.
  double L = vertical ? h : w, S = vertical ? w : h;
  c.save();
  // Turning happens about the origin, so each case first moves it to the corner that brings the L
  // x S area back onto the picture. For "left" the base, at S, ends up along the right side.
  if (facing == "down") {
    c.translate(w, h);
    c.rotate(180);
  } else if (facing == "left") {
    c.translate(0, h);
    c.rotate(-90);
  } else if (facing == "right") {
    c.translate(w, 0);
    c.rotate(90);
  }
  if (invisible) {
    // Just faint dashes along the base, 4 pixels on and 4 off. This way out needs its own restore
    // to balance the save above.
    for (double x = 0; x < L; x += 8) c.fillRect(x, S - 3, 4, 3, Color{255, 255, 255, 70});
    c.restore();
    return;
  }
  // Each set is its world's kind of switch on a base of its own.
  const std::string set = descText(desc, "set");
  // ky is chosen so that the knob's foot rests on the base at 0.7 S: with S = 40 a raised knob is
  // 18 high from 10, and a pressed one 4.8 high from 23.2.
  const double knobH = pressed ? S * 0.12 : S * 0.45, kx = L * 0.2, kw = L * 0.6, ky = S * 0.7 - knobH;
  Color base{96, 96, 96, 255};
  if (set == "cave_button") base = Color{109, 76, 65, 255};
  if (set == "nozzle_button") base = Color{84, 110, 122, 255};
  c.fillRoundRect(0, S * 0.7, L, S * 0.3, 3, base);
  if (set == "nozzle_button")
    for (double x = 2; x < L; x += 10) c.line(x, S, x + 6, S * 0.7, 3, Color{255, 202, 40, 255});
  Color knob = shade(col, pressed ? 0.7 : 1.0);
  if (set == "lantern_button") {
    if (!pressed) c.fillEllipse(L / 2, ky + knobH / 2, kw * 0.7, knobH * 1.1, Color{255, 241, 118, 90});
    // The 3 extra pixels, here and in two of the other knobs, sink into the base so that no gap
    // shows between them.
    c.fillRoundRect(kx + kw * 0.15, ky, kw * 0.7, knobH + 3, knobH * 0.3, knob);
    c.fillRect(kx + kw * 0.1, ky, kw * 0.8, std::max(2.0, S * 0.06), Color{78, 52, 46, 255});
  } else if (set == "fan_button") {
    c.fillRoundRect(kx, ky, kw, knobH + 3, 3, knob);
    for (double x = kx + 4; x < kx + kw - 2; x += 6) c.line(x, ky + 2, x, S * 0.7, 2, shade(col, 0.6));
  } else if (set == "cave_button") {
    c.fillPolygon({{kx, S * 0.7}, {kx + kw * 0.1, ky + knobH * 0.3}, {kx + kw * 0.45, ky}, {kx + kw * 0.85, ky + knobH * 0.2},
                   {kx + kw, S * 0.7}},
                  knob);
  } else {
    // A set without a branch of its own gets this plain rounded knob; the snow set adds a white
    // cap while it is not pressed.
    c.fillRoundRect(kx, ky, kw, knobH + 3, knobH * 0.5, knob);
    if (set == "snow_red_button" && !pressed)
      c.fillRoundRect(kx + 2, ky - 1, kw - 4, std::max(3.0, knobH * 0.3), knobH * 0.2, Color{250, 253, 255, 255});
  }
  if (!pressed && set != "cave_button")
    c.fillEllipse(L * 0.4, ky + knobH * 0.3, L * 0.08, knobH * 0.18, Color{255, 255, 255, 120});
  c.restore();
}

}  // namespace

// Whole numbers are turned into text, so a label may be written as 5 or "5". Fractions, booleans
// and nulls give the fallback.
std::string descText(const json& desc, const char* key, const std::string& fallback) {
  auto it = desc.find(key);
  if (it == desc.end()) return fallback;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return fallback;
}

Color descColor(const json& desc, const char* key, Color fallback) { return parseColor(descText(desc, key), fallback); }

// A number written as text, such as "52", is not converted and gives the fallback.
double descNumber(const json& desc, const char* key, double fallback) {
  auto it = desc.find(key);
  return it != desc.end() && it->is_number() ? it->get<double>() : fallback;
}

// True just for a JSON true; 1 or "true" counts as false.
bool descFlag(const json& desc, const char* key) {
  auto it = desc.find(key);
  return it != desc.end() && it->is_boolean() && it->get<bool>();
}

unsigned stableHash(const std::string& s) {
  // The 32-bit FNV-1a hash. Unlike std::hash, whose results may differ between libraries, it keeps
  // colours and scatter the same wherever unsigned has 32 bits.
  unsigned h = 2166136261u;
  // Going through unsigned char keeps bytes above 127 from being sign-extended before the xor; the
  // product wraps by design.
  for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
  return h;
}

void outlinedText(Canvas& c, const std::string& s, double x, double y, double w, double h, double size, Color color) {
  if (s.empty()) return;
  Color dark{0, 0, 0, 150};
  // The outline is a single translucent copy, 2 pixels right and down, painted first so that the
  // text covers it.
  c.text(s, x + 2, y + 2, w, h, size, dark);
  c.text(s, x, y, w, h, size, color);
}

// r is roughly half the symbol's size. A name without a branch paints nothing.
void drawSymbol(Canvas& c, const std::string& name, double cx, double cy, double r, Color col) {
  // One shape pointing right serves all four directions: it is built about the origin and turned
  // there, and the save and restore keep the turn from reaching later drawing.
  auto arrow = [&](double deg) {
    c.save();
    c.translate(cx, cy);
    c.rotate(deg);
    c.fillPolygon({{r, 0}, {0, -r}, {0, -r * 0.45}, {-r, -r * 0.45}, {-r, r * 0.45}, {0, r * 0.45}, {0, r}}, col);
    c.restore();
  };
  if (name == "arrow_right") arrow(0);
  else if (name == "arrow_down") arrow(90);
  else if (name == "arrow_left") arrow(180);
  else if (name == "arrow_up") arrow(-90);
  else if (name == "pause") {
    c.fillRoundRect(cx - r * 0.7, cy - r, r * 0.5, 2 * r, r * 0.1, col);
    c.fillRoundRect(cx + r * 0.2, cy - r, r * 0.5, 2 * r, r * 0.1, col);
  } else if (name == "replay") {
    // A ring between 0.62 r and r. With y growing downwards, angles below -1.2 are the upper left,
    // so that part stays open and the arrowhead sits at the gap's right end.
    c.fillRegion(cx - r, cy - r, cx + r, cy + r, [=](double x, double y) {
      double d = std::hypot(x - cx, y - cy);
      double a = std::atan2(y - cy, x - cx);
      return d <= r && d >= r * 0.62 && a > -1.2;
    }, col);
    c.fillPolygon({{cx + r * 0.1, cy - r * 1.15}, {cx + r * 0.75, cy - r * 0.75}, {cx + r * 0.1, cy - r * 0.25}}, col);
  } else if (name == "music") {
    c.fillEllipse(cx - r * 0.45, cy + r * 0.6, r * 0.35, r * 0.27, col);
    c.fillEllipse(cx + r * 0.55, cy + r * 0.4, r * 0.35, r * 0.27, col);
    c.line(cx - r * 0.15, cy + r * 0.6, cx - r * 0.15, cy - r * 0.8, r * 0.14, col);
    c.line(cx + r * 0.85, cy + r * 0.4, cx + r * 0.85, cy - r, r * 0.14, col);
    c.line(cx - r * 0.15, cy - r * 0.8, cx + r * 0.85, cy - r, r * 0.3, col);
  } else if (name == "sound") {
    c.fillPolygon({{cx - r, cy - r * 0.35}, {cx - r * 0.45, cy - r * 0.35}, {cx + r * 0.1, cy - r},
                   {cx + r * 0.1, cy + r}, {cx - r * 0.45, cy + r * 0.35}, {cx - r, cy + r * 0.35}}, col);
    // The sound waves are thin parts of two rings about the speaker's mouth, cut off on the left
    // so that they do not cross the speaker.
    for (double k : {0.45, 0.8})
      c.fillRegion(cx, cy - r, cx + r * 1.1, cy + r, [=](double x, double y) {
        double d = std::hypot(x - (cx + r * 0.1), y - cy);
        return x > cx + r * 0.25 && std::fabs(d - r * k) < r * 0.08;
      }, col);
  } else if (name == "infinity") {
    // Two loops side by side, as wide as the picture allows.
    double lr = r * 1.5, ly = r * 1.05, pen = std::max(2.0, r * 0.32);
    // The centres are 0.95 lr to each side, so the loops overlap by a tenth of lr. The sign
    // reaches about 2.9 r each way, far wider than the other symbols.
    c.strokeEllipse(cx - lr * 0.95, cy, lr, ly, pen, col);
    c.strokeEllipse(cx + lr * 0.95, cy, lr, ly, pen, col);
  } else if (name == "lock") {
    // The shackle is a full ring whose lower half the body then covers.
    c.strokeEllipse(cx, cy - r * 0.35, r * 0.5, r * 0.55, r * 0.15, col);
    c.fillRoundRect(cx - r * 0.75, cy - r * 0.2, r * 1.5, r * 1.2, r * 0.15, col);
  } else if (name == "star") {
    c.fillStar(cx, cy, r, r * 0.45, 5, 0, col);
  } else if (name == "map") {
    c.fillPolygon({{cx - r, cy - r * 0.7}, {cx - r * 0.33, cy - r}, {cx + r * 0.33, cy - r * 0.7}, {cx + r, cy - r},
                   {cx + r, cy + r * 0.7}, {cx + r * 0.33, cy + r}, {cx - r * 0.33, cy + r * 0.7}, {cx - r, cy + r}}, col);
    c.line(cx - r * 0.6, cy + r * 0.3, cx + r * 0.5, cy - r * 0.4, r * 0.12, Color{200, 60, 60, 255});
  } else if (name == "creature") {
    CreatureLook look{Color{122, 201, 67, 255}, Color{142, 68, 173, 255}, "hat"};
    // The scale is tied to the radius: r = 40 draws the creature at scale 1.
    drawCreature(c, cx, cy, r / 40, look, CreaturePose{});
  }
}

// Each style paints and returns, so just one branch runs and what follows the last test is the
// fallback.
void drawImage(Canvas& c, const json& desc, int w, int h) {
  const std::string art = descText(desc, "art");
  if (art == "spacer") return;  // fully transparent on purpose: invisible touch areas
  if (art == "page") return drawPage(c, desc, w, h);
  if (art == "worldmap") return drawWorldmap(c, desc, w, h);
  if (art == "border") return drawBorder(c, desc, w, h);
  if (art == "button") return drawButton(c, desc, w, h);
  if (art == "overlay") {
    Color col = descColor(desc, "color");
    // Narrowed to a byte, so the description's alpha must lie between 0 and 255.
    col.a = static_cast<uint8_t>(descNumber(desc, "alpha", 150));
    return c.fillRect(0, 0, w, h, col);
  }
  if (art == "panel") return drawPanel(c, desc, w, h);
  if (art == "text") return drawText(c, desc, w, h);
  if (art == "star") return drawStar(c, desc, w, h);
  if (art == "bar") return drawBar(c, desc, w, h);
  if (art == "bio") {
    // The subtitle is set on a copy, because the description itself is const.
    json page = desc;
    page["subtitle"] = "Bio of " + descText(desc, "title");
    drawPage(c, page, w, h);
    unsigned hsh = stableHash(descText(desc, "title"));
    // Three bytes of the title's hash give the colour, each brought to 80 to 239 so that no
    // creature comes out near black or white. The same title keeps its colour.
    CreatureLook look{Color{static_cast<uint8_t>(80 + hsh % 160), static_cast<uint8_t>(80 + (hsh >> 8) % 160),
                            static_cast<uint8_t>(80 + (hsh >> 16) % 160), 255}};
    look.outfit = shade(look.body, 0.7);
    drawCreature(c, 150, 270, 2.6, look, CreaturePose{});
    return;
  }
  if (art == "coin") return drawCoin(c, w / 2.0, h / 2.0, minSide(w, h) / 2 - 1);
  if (art == "coins") {
    double r = h * 0.42;
    // The first centre is r + 1 from the left and the last r + 1 from the right, with the middle
    // one halfway and 4 pixels higher than its neighbours. When the coins overlap, the later one
    // lies on top.
    for (int i = 0; i < 3; ++i) drawCoin(c, r + 1 + i * (w - 2 * r - 2) / 2.0, h / 2.0 + (i % 2 ? -1 : 1) * 2, r);
    return;
  }
  if (art == "face") return drawFace(c, desc, w, h);
  if (art == "tutorial") return drawTutorial(c, desc, w, h);
  if (art == "tileset") return drawTileset(c, desc, w, h);
  if (art == "block") return drawBlock(c, desc, w, h);
  if (art == "crate") return drawCrate(c, desc, w, h);
  if (art == "shards") return drawShards(c, desc, w, h);
  if (art == "balloon") return drawBalloon(c, desc, w, h);
  if (art == "burst") return drawBurst(c, desc, w, h);
  if (art == "cage") return drawCage(c, desc, w, h);
  if (art == "orb") return drawOrb(c, desc, w, h);
  if (art == "cord") return drawCord(c, desc, w, h);
  if (art == "plate") return drawPlate(c, desc, w, h);
  if (art == "laser") return drawLaser(c, desc, w, h);
  // Unknown style: a labelled box, so a new manifest entry still shows something.
  c.fillRoundRect(0, 0, w, h, 6, descColor(desc, "color", Color{255, 0, 255, 255}));
  outlinedText(c, descText(desc, "name"), 0, 0, w, h, 20, kWhite);
}

}  // namespace glorp::assets
