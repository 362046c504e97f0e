/*
 * Paints a world's page backdrop, its map island and its tiles from simple shapes on a Canvas.
 * Each of the three public drawing functions gets its colours from paletteOf and then compares the
 * same look name to choose shapes, so a new look has to be added in all of these places. Positions
 * are fractions of the box, radius or cell, with y growing downward, and later shapes cover
 * earlier ones. Scattered details are placed by a hash of their index, so a repeated run draws the
 * same picture.
 */
#include "tools/assetgen/Scenery.h"

#include <algorithm>
#include <cmath>

namespace glorp::assets {

namespace {

const Color kWhite{255, 255, 255, 255};

// Each cast keeps the low 8 bits, so 0x4A2D66 splits into 74, 45 and 102. Alpha is fixed at
// opaque.
Color rgb(unsigned v) { return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255}; }

// Deterministic jitter for scattered details.
double jitter(unsigned i, unsigned salt) {
  // Unsigned arithmetic wraps by definition, which the hash relies on. The salt gives each use its
  // own sequence, so that the position and height of one tree, say, do not follow each other.
  unsigned h = (i + 1) * 2654435761u ^ (salt * 40503u);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The result runs from 0 to 0.999 in steps of a thousandth and does not reach 1.
  return (h % 1000) / 1000.0;
}

// Four overlapping ellipses centred near the bottom of the area, at 10, 40, 70 and 100 percent of
// its width. The remainders of i vary radius, height and tone without any jitter.
void hills(Canvas& c, double x, double y, double w, double h, Color col) {
  for (int i = 0; i < 4; ++i) {
    double cx = x + w * (0.1 + 0.3 * i), r = w * (0.22 + 0.05 * (i % 2));
    c.fillEllipse(cx, y + h * 0.95, r, h * (0.35 + 0.08 * (i % 3)), shade(col, 0.85 + 0.08 * (i % 2)));
  }
}

// Three overlapping puffs around (cx, cy). The cloud reaches 1.3 s to the left and 1.35 s to the
// right, so s is well under half its width.
void cloud(Canvas& c, double cx, double cy, double s) {
  Color col{255, 255, 255, 210};
  c.fillEllipse(cx, cy, s, s * 0.55, col);
  c.fillEllipse(cx - s * 0.7, cy + s * 0.15, s * 0.6, s * 0.4, col);
  c.fillEllipse(cx + s * 0.7, cy + s * 0.12, s * 0.65, s * 0.42, col);
}

void licoriceTree(Canvas& c, double x, double base, double h, Color trunk, Color leaves, Color swirl) {
  for (int k = 0; k < 6; ++k) {
    double y0 = base - h * k / 6.0, y1 = base - h * (k + 1) / 6.0;
    // The sign flips with each piece, so a piece starts where the last one ended: the first runs
    // from x - 0.03h to x + 0.03h, the second from there back. That keeps the zigzag trunk
    // unbroken.
    double dx = (k % 2 ? 1 : -1) * h * 0.03;
    c.line(x + dx, y0, x - dx, y1, h * 0.09, k % 2 ? trunk : shade(trunk, 1.5));
  }
  // The crown is centred on the trunk's end, so the tree stands 1.26 h tall in all, not h.
  c.fillEllipse(x, base - h, h * 0.32, h * 0.26, leaves);
  c.fillEllipse(x - h * 0.1, base - h * 1.05, h * 0.14, h * 0.12, shade(leaves, 1.25));
  c.strokeEllipse(x + h * 0.08, base - h * 0.95, h * 0.08, h * 0.08, h * 0.025, swirl);
}

void peak(Canvas& c, double cx, double base, double w, double h, Color rock) {
  c.fillPolygon({{cx - w / 2, base}, {cx, base - h}, {cx + w / 2, base}}, rock);
  // The snow cap's outer corners lie on the slopes: at 0.66 of the height the half width is 0.5 w
  // x 0.34 = 0.17 w. The last two points only make its lower edge jagged. Change one factor and
  // the cap leaves the rock.
  c.fillPolygon({{cx - w * 0.17, base - h * 0.66}, {cx, base - h}, {cx + w * 0.17, base - h * 0.66},
                 {cx + w * 0.06, base - h * 0.6}, {cx - w * 0.05, base - h * 0.7}},
                kWhite);
}

void stalactite(Canvas& c, double x, double top, double w, double len, Color col) {
  c.fillPolygon({{x - w / 2, top}, {x + w / 2, top}, {x, top + len}}, col);
}

void crystal(Canvas& c, double x, double base, double s, Color col) {
  c.fillPolygon({{x - s * 0.3, base}, {x - s * 0.35, base - s * 0.6}, {x, base - s}, {x + s * 0.35, base - s * 0.6},
                 {x + s * 0.3, base}},
                col);
  // Repeats the right half of the outline in another tone as a second facet. It shares the
  // outline's points, so both polygons must be changed together.
  c.fillPolygon({{x, base - s}, {x + s * 0.35, base - s * 0.6}, {x + s * 0.3, base}, {x, base}}, shade(col, 0.8));
}

void flask(Canvas& c, double x, double base, double s, Color liquid) {
  Color glass{230, 245, 245, 200};
  // The neck ends 0.55 s above the base and the bulb reaches up to 0.6 s, so the two overlap and
  // leave no gap.
  c.fillRect(x - s * 0.12, base - s, s * 0.24, s * 0.45, glass);
  c.fillEllipse(x, base - s * 0.3, s * 0.32, s * 0.3, glass);
  // Smaller than the bulb and ending 0.03 s above its bottom, so a rim of glass stays visible
  // around the liquid.
  c.fillEllipse(x, base - s * 0.25, s * 0.27, s * 0.22, liquid);
  c.fillEllipse(x - s * 0.08, base - s * 0.32, s * 0.05, s * 0.05, Color{255, 255, 255, 180});
}

}  // namespace

// The values are in field order: skyTop, skyBottom, ground, surface, accent. All five have the
// same type, so reordering the struct would swap colours without a compile error. The last line
// serves "grassy" and every name not listed.
WorldPalette paletteOf(const std::string& look) {
  if (look == "licorice") return {rgb(0x4A2D66), rgb(0xC9A3E6), rgb(0x2B1B2E), rgb(0x8A55B8), rgb(0xF06AA8)};
  if (look == "snowy") return {rgb(0x5FA8DE), rgb(0xE8F7FF), rgb(0x7E97AE), rgb(0xFAFDFF), rgb(0x9ED8F5)};
  if (look == "caverns") return {rgb(0x2E1E18), rgb(0x7A4E3A), rgb(0x8D5B3F), rgb(0xE8A27A), rgb(0xFFCA28)};
  if (look == "lab") return {rgb(0x27434D), rgb(0x86C4BB), rgb(0x56636B), rgb(0x4FB0A0), rgb(0xFF5A4E)};
  return {rgb(0x7FCFFF), rgb(0xDDF5FF), rgb(0x7B5238), rgb(0x6CC04A), rgb(0xFFD54F)};
}

// Draws back to front: sky, then the look's own shapes, then the ground strip. The strip comes
// last because shapes are set a few pixels too low on purpose and rely on it to hide their feet.
void drawScenery(Canvas& c, const std::string& look, double x, double y, double w, double h) {
  WorldPalette p = paletteOf(look);
  c.fillVerticalGradient(x, y, w, h, 0, p.skyTop, p.skyBottom);
  // The strip takes the bottom 14 percent; in a box 640 high it starts 550.4 below the top.
  const double groundTop = y + h * 0.86;
  if (look == "licorice") {
    for (int i = 0; i < 7; ++i) {
      // The trunks stay inside the box: the last one is at most 0.06 + 0.9 + 0.03 = 0.99 of the
      // width.
      double tx = x + w * (0.06 + 0.15 * i + 0.03 * jitter(i, 2));
      licoriceTree(c, tx, groundTop + 4, h * (0.3 + 0.12 * jitter(i, 3)), p.ground, shade(p.surface, 0.9 + 0.2 * jitter(i, 4)),
                   p.accent);
    }
  } else if (look == "snowy") {
    for (int i = 0; i < 5; ++i)
      peak(c, x + w * (0.1 + 0.2 * i), groundTop + 2, w * (0.3 + 0.06 * (i % 2)), h * (0.42 + 0.14 * jitter(i, 5)),
           shade(p.ground, 0.9 + 0.15 * (i % 2)));
    for (int i = 0; i < 40; ++i)
      c.fillEllipse(x + w * jitter(i, 6), y + h * 0.8 * jitter(i, 7), 2.5, 2.5, Color{255, 255, 255, 200});
  } else if (look == "caverns") {
    // The spikes hang from the top edge of the box, 12 to 32 percent of its height long.
    for (int i = 0; i < 14; ++i)
      stalactite(c, x + w * (0.03 + 0.075 * i), y, w * 0.05, h * (0.12 + 0.2 * jitter(i, 8)), shade(p.ground, 0.8 + 0.3 * jitter(i, 9)));
    for (int i = 0; i < 6; ++i)
      crystal(c, x + w * (0.08 + 0.17 * i), groundTop + 2, h * (0.1 + 0.08 * jitter(i, 10)),
              withAlpha(i % 2 ? p.accent : rgb(0xFF8A65), 230));
  } else if (look == "lab") {
    // A faint grid of 12 columns and 9 rows to the full height. Its lines stop at the ground,
    // where the strip would cover them.
    for (double gx = x; gx < x + w; gx += w / 12) c.line(gx, y, gx, groundTop, 2, Color{255, 255, 255, 30});
    for (double gy = y; gy < groundTop; gy += h / 9) c.line(x, gy, x + w, gy, 2, Color{255, 255, 255, 30});
    // One pipe crosses the wall and a second drops from it to the ground at 70 percent of the
    // width.
    c.line(x, y + h * 0.22, x + w, y + h * 0.22, h * 0.035, shade(p.ground, 1.3));
    c.line(x + w * 0.7, y + h * 0.22, x + w * 0.7, groundTop, h * 0.035, shade(p.ground, 1.3));
    for (int i = 0; i < 5; ++i)
      flask(c, x + w * (0.1 + 0.2 * i), groundTop + 2, h * (0.14 + 0.05 * (i % 2)),
            i % 2 ? withAlpha(p.accent, 220) : Color{120, 230, 120, 220});
    for (int i = 0; i < 8; ++i)
      c.fillEllipse(x + w * (0.06 + 0.12 * i), y + h * 0.3, h * 0.012, h * 0.012, i % 3 ? p.accent : Color{255, 235, 59, 255});
  } else {
    cloud(c, x + w * 0.2, y + h * 0.2, h * 0.06);
    cloud(c, x + w * 0.75, y + h * 0.14, h * 0.07);
    // Gets only the height above the ground, so the hills sit against the strip and not against
    // the bottom of the box. They come after the clouds, which therefore lie behind them.
    hills(c, x, y, w, groundTop - y, p.surface);
    for (int i = 0; i < 24; ++i) {
      double fx = x + w * jitter(i, 11), fy = groundTop + h * 0.03 + h * 0.07 * jitter(i, 12);
      c.fillEllipse(fx, fy, 3, 3, i % 2 ? p.accent : Color{255, 255, 255, 255});
    }
  }
  c.fillRect(x, groundTop, w, y + h - groundTop, p.ground);
  c.fillRect(x, groundTop, w, h * 0.025, p.surface);
}

// Builds the island from the shadow up: rock, top surface, then the look's landmarks standing on
// it. For a closed world the palette is swapped for greys before anything is drawn, so the
// branches below need no case of their own.
void drawIsland(Canvas& c, const std::string& look, double cx, double cy, double r, bool open) {
  WorldPalette p = paletteOf(look);
  if (!open) {
    Color grey{150, 150, 150, 255};
    p = {grey, grey, Color{110, 110, 110, 255}, Color{170, 170, 170, 255}, Color{190, 190, 190, 255}};
  }
  // Shadow, rock underside and the top surface.
  c.fillEllipse(cx, cy + r * 0.62, r * 0.95, r * 0.22, Color{0, 0, 0, 60});
  // The rock's flat top lies at the height of the surface ellipse's centre, so the ellipse drawn
  // next hides that edge.
  c.fillPolygon({{cx - r, cy + r * 0.1}, {cx + r, cy + r * 0.1}, {cx + r * 0.35, cy + r * 0.62}, {cx, cy + r * 0.75},
                 {cx - r * 0.4, cy + r * 0.6}},
                p.ground);
  c.fillEllipse(cx, cy + r * 0.1, r, r * 0.36, p.surface);
  c.fillEllipse(cx, cy + r * 0.04, r * 0.82, r * 0.22, shade(p.surface, 1.12));
  // Landmarks stand slightly below the centre of the top surface, so they seem to be on it and not
  // behind it.
  const double base = cy + r * 0.12;
  if (look == "licorice") {
    licoriceTree(c, cx - r * 0.35, base, r * 0.7, p.ground, shade(p.surface, 1.1), p.accent);
    licoriceTree(c, cx + r * 0.3, base, r * 0.55, p.ground, shade(p.surface, 0.9), p.accent);
  } else if (look == "snowy") {
    peak(c, cx - r * 0.2, base, r * 1.0, r * 0.85, shade(p.ground, 1.0));
    peak(c, cx + r * 0.35, base, r * 0.7, r * 0.55, shade(p.ground, 1.15));
  } else if (look == "caverns") {
    // The mound first, then the dark mouth inside it, then a crystal on either side.
    c.fillEllipse(cx, base - r * 0.2, r * 0.55, r * 0.42, shade(p.ground, 1.1));
    c.fillEllipse(cx, base - r * 0.1, r * 0.3, r * 0.28, Color{30, 20, 16, 255});
    crystal(c, cx + r * 0.55, base, r * 0.35, p.accent);
    crystal(c, cx - r * 0.6, base, r * 0.25, shade(p.accent, 0.9));
  } else if (look == "lab") {
    c.fillRoundRect(cx - r * 0.45, base - r * 0.7, r * 0.9, r * 0.7, r * 0.08, shade(p.ground, 1.25));
    c.fillEllipse(cx, base - r * 0.7, r * 0.45, r * 0.25, shade(p.surface, 1.1));
    // Three windows, starting at -0.35 r, -0.09 r and 0.17 r. The last ends at 0.33 r, inside the
    // wall's 0.45 r.
    for (int i = 0; i < 3; ++i)
      c.fillRoundRect(cx - r * 0.35 + i * r * 0.26, base - r * 0.45, r * 0.16, r * 0.2, 3, Color{255, 241, 118, 255});
    flask(c, cx + r * 0.7, base, r * 0.4, withAlpha(p.accent, 230));
  } else {
    c.fillEllipse(cx - r * 0.2, base - r * 0.05, r * 0.5, r * 0.3, shade(p.surface, 0.9));
    // The trunk goes first so that the crown covers its upper end.
    c.line(cx + r * 0.35, base, cx + r * 0.35, base - r * 0.45, r * 0.09, Color{121, 85, 72, 255});
    c.fillEllipse(cx + r * 0.35, base - r * 0.55, r * 0.25, r * 0.22, shade(p.surface, 0.75));
    for (int i = 0; i < 5; ++i)
      c.fillEllipse(cx - r * 0.6 + i * r * 0.22, base + r * 0.02, r * 0.04, r * 0.04, i % 2 ? p.accent : kWhite);
  }
  // Some landmarks use fixed colours, such as the yellow windows, which the grey palette does not
  // reach. This translucent veil dims those too, so it has to be drawn last.
  if (!open) c.fillEllipse(cx, cy, r * 1.05, r * 0.8, Color{60, 60, 70, 90});
}

// Ids 0 to 31 are handled by rows of eight, the column choosing a variation: id 19 is row 2,
// column 3. Ids 32 to 47 each have a shape of their own, and higher ids draw nothing.
void drawWorldTile(Canvas& c, const std::string& look, int id, double x, double y, double t) {
  WorldPalette p = paletteOf(look);
  const int col = id % 8;
  const Color ground = p.ground, surface = p.surface;
  // Each tile takes its own four jitter indexes, tile 1 using 4 to 7, so neighbours differ but a
  // tile looks the same on every run. The factors keep the dots' centres off the cell's edges.
  auto speckle = [&](Color dot) {
    for (int i = 0; i < 4; ++i)
      c.fillEllipse(x + t * (0.15 + 0.7 * jitter(id * 4 + i, 21)), y + t * (0.35 + 0.55 * jitter(id * 4 + i, 22)),
                    t * 0.05, t * 0.04, dot);
  };
  // The band runs the full width of the cell and its details repeat in whole fractions of t, so
  // tiles placed side by side join without a seam.
  auto surfaceEdge = [&](double top, double thick) {
    c.fillRect(x, top, t, thick, surface);
    if (look == "grassy")
      for (int i = 0; i < 8; ++i)
        c.fillPolygon({{x + i * t / 8, top + thick}, {x + (i + 0.5) * t / 8, top + thick + t * 0.08}, {x + (i + 1) * t / 8, top + thick}},
                      surface);
    else if (look == "snowy")
      for (int i = 0; i < 4; ++i) c.fillEllipse(x + (i + 0.5) * t / 4, top + thick, t / 9, t * 0.06, surface);
    else if (look == "licorice")
      for (int i = 0; i < 4; ++i)
        c.strokeEllipse(x + (i + 0.5) * t / 4, top + thick * 0.5, t * 0.06, thick * 0.3, 2, p.accent);
    else if (look == "lab")
      for (int i = 0; i < 4; ++i) c.fillRect(x + i * t / 4 + 2, top + thick * 0.35, t / 8, thick * 0.3, Color{255, 235, 59, 255});
    else
      c.fillRect(x, top + thick, t, t * 0.04, shade(surface, 0.7));
  };
  // The first two points must be the two ends of the walkable edge, since the surface line is
  // drawn between them.
  auto solidBelow = [&](std::vector<Pt> pts, bool edgeOnTop) {
    c.fillPolygon(pts, ground);
    if (edgeOnTop && pts.size() >= 2) c.line(pts[0].x, pts[0].y, pts[1].x, pts[1].y, t * 0.14, surface);
  };
  const int row = id / 8;
  switch (row) {
    case 0:  // ground with the world's surface
      c.fillRect(x, y, t, t, ground);
      speckle(shade(ground, 0.8));
      // The band's depth is 0.2, 0.24 or 0.28 of the cell, repeating every three columns.
      surfaceEdge(y, t * (0.2 + 0.04 * (col % 3)));
      return;
    case 1:  // plain ground
      c.fillRect(x, y, t, t, shade(ground, 0.92 + 0.04 * (col % 3)));
      speckle(shade(ground, 0.75));
      if (look == "lab") c.strokeRoundRect(x + 2, y + 2, t - 4, t - 4, 4, 2, shade(ground, 1.3));
      return;
    case 2: {  // built blocks
      Color brick = look == "lab" ? shade(ground, 1.2) : shade(surface, 0.7);
      // This darker fill shows through as mortar, because the bricks are 2 smaller than their
      // spacing: in a cell of 64 they measure 30 x 14 on rows of 16.
      c.fillRect(x, y, t, t, shade(brick, 0.75));
      for (int b = 0; b < 4; ++b) {
        // Odd rows shift by a quarter of the cell, so the joints of neighbouring rows do not line
        // up.
        double off = (b % 2) * t / 4.0;
        c.fillRect(x + off - t / 4.0, y + b * t / 4.0 + 1, t / 2.0 - 2, t / 4.0 - 2, brick);
        c.fillRect(x + off + t / 4.0 + 1, y + b * t / 4.0 + 1, t / 2.0 - 2, t / 4.0 - 2, brick);
      }
      return;
    }
    case 3:  // decorations on a clear cell
      // Even columns carry the look's plant or object, odd ones a low rock. Neither paints a
      // background, so the rest of the cell stays clear.
      if (col % 2 == 0) {
        if (look == "snowy") {
          c.fillEllipse(x + t / 2, y + t * 0.8, t * 0.22, t * 0.16, kWhite);
          c.fillEllipse(x + t / 2, y + t * 0.55, t * 0.15, t * 0.13, kWhite);
        } else if (look == "lab") {
          flask(c, x + t / 2, y + t, t * 0.7, withAlpha(p.accent, 220));
        } else if (look == "caverns") {
          crystal(c, x + t / 2, y + t, t * 0.6, p.accent);
        } else {
          c.line(x + t / 2, y + t * 0.6, x + t / 2, y + t, 4, look == "licorice" ? p.ground : Color{56, 142, 60, 255});
          c.fillEllipse(x + t / 2, y + t * 0.5, t * 0.18, t * 0.18, p.accent);
          c.fillEllipse(x + t / 2, y + t * 0.5, t * 0.07, t * 0.07, kWhite);
        }
      } else {
        c.fillPolygon({{x + 4, y + t}, {x + t * 0.35, y + t * 0.45}, {x + t * 0.7, y + t * 0.55}, {x + t - 4, y + t}},
                      shade(ground, 1.3));
      }
      return;
    default:
      break;
  }
  const double top = y, bottom = y + t, left = x, right = x + t;
  switch (id) {
    // 32 and 33 rise and fall over a whole cell. 34 and 35 climb the same height over two cells:
    // 34 ends halfway up its right side, where 35 begins. 36 and 37 are the same pair going down.
    case 32: solidBelow({{left, bottom}, {right, top}, {right, bottom}}, true); break;
    case 33: solidBelow({{left, top}, {right, bottom}, {left, bottom}}, true); break;
    case 34: solidBelow({{left, bottom}, {right, y + t / 2}, {right, bottom}}, true); break;
    case 35: solidBelow({{left, y + t / 2}, {right, top}, {right, bottom}, {left, bottom}}, true); break;
    case 36: solidBelow({{left, top}, {right, y + t / 2}, {right, bottom}, {left, bottom}}, true); break;
    case 37: solidBelow({{left, y + t / 2}, {right, bottom}, {left, bottom}}, true); break;
    case 38: case 39: case 40: {
      double r = id == 40 ? 0 : t * 0.12;
      // 38 is the left end of a platform, 39 the right end and 40 the middle. An end piece is made
      // r wider on its inner side, so the rounding there falls beyond the cell and the edge meets
      // the next tile square. The middle has r = 0.
      c.fillRoundRect(id == 39 ? left - r : left, top, t + r, t / 4, r, surface);
      c.fillRect(left, top + t * 0.16, t, t * 0.09, shade(ground, 1.1));
      if (id != 40) c.line(id == 38 ? left + t * 0.3 : right - t * 0.3, top + t / 4, id == 38 ? left + t * 0.5 : right - t * 0.5,
                           top + t * 0.55, t * 0.08, shade(ground, 0.9));
      break;
    }
    case 41:
      c.fillRect(left, top, t, t * 0.8, ground);
      // The teeth start at 0.78 t, just inside the block's 0.8 t, which hides the joint. The
      // longest is under 0.22 t, so they end within the cell.
      for (int i = 0; i < 4; ++i)
        stalactite(c, left + (i + 0.5) * t / 4, top + t * 0.78, t / 4, t * (0.1 + 0.12 * jitter(i, 31)), ground);
      speckle(shade(ground, 0.75));
      break;
    case 42: c.fillPolygon({{left, top}, {right, top}, {left, bottom}}, ground); break;
    case 43: c.fillPolygon({{left, top}, {right, top}, {right, bottom}}, ground); break;
    // A third of the ground colour at alpha 235. Tiles 45 and 46 use the same values at their dark
    // side, so change them together.
    case 44: c.fillRect(left, top, t, t, Color{static_cast<uint8_t>(ground.r / 3), static_cast<uint8_t>(ground.g / 3),
                                               static_cast<uint8_t>(ground.b / 3), 235}); break;
    case 45:
    case 46:
      // The first function accepts every pixel and the second colours it by its distance from the
      // left. Tile 46 fades from alpha 235 at the left to 0 at the right, and 45 does the reverse,
      // so they close off a run of tile 44 at either end.
      c.fillRegion(left, top, right, bottom, [](double, double) { return true; }, [&](double px, double) {
        double f = (px - left) / t;
        if (id == 45) f = 1 - f;
        Color dark{static_cast<uint8_t>(ground.r / 3), static_cast<uint8_t>(ground.g / 3), static_cast<uint8_t>(ground.b / 3), 255};
        return withAlpha(dark, static_cast<uint8_t>(235 * (1 - f)));
      });
      break;
    case 47:
      if (look == "lab") {
        c.line(x + t / 2, top, x + t / 2, y + t * 0.7, 4, Color{60, 60, 60, 255});
        c.fillEllipse(x + t / 2, y + t * 0.75, t * 0.12, t * 0.1, Color{255, 241, 118, 255});
      } else {
        // The spike ends at 0.8 t, short of the cell's bottom.
        stalactite(c, x + t / 2, top, t * 0.35, t * 0.8, look == "snowy" ? p.accent : shade(ground, 1.2));
      }
      break;
    default:
      break;
  }
}

}  // namespace glorp::assets
