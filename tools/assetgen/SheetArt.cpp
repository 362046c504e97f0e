// Frames of the sprite sheets. Every style moves something from frame to frame
// (a turn, a blink, a step, a growing burst) so an animation can be seen.
#include "tools/assetgen/Art.h"

#include "tools/assetgen/Creature.h"

#include <cmath>

namespace glorp::assets {

using nlohmann::json;

namespace {

const Color kWhite{255, 255, 255, 255};
const Color kInk{30, 30, 36, 255};

// Sets up one pose of the creature and draws it once at the end. An unknown pose keeps the default
// CreaturePose, so all its frames look alike.
void creatureFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  CreatureLook look{descColor(desc, "body"), descColor(desc, "color"), descText(desc, "accessory", "none")};
  std::string pose = descText(desc, "pose");
  // Runs from 0 up to but not including 1. In a looping sheet the frame after the last is the
  // first again, so reaching 1 would show the same picture twice.
  double t = static_cast<double>(i) / n;
  CreaturePose p;
  double cx = fw / 2.0, cy = fh / 2.0;
  // The size follows the frame's height alone: a frame 160 high gives 1.9.
  double s = fh / 80.0 * 0.95;
  if (pose == "roll") {
    // One full turn over the sheet, 45 degrees a frame when there are 8.
    p.angle = 360.0 * t;
    p.eyeOpen = 0.7;
    s *= 0.95;
  } else if (pose == "stand") {
    static const double look_[] = {0, -1, -1, 0, 1, 1};
    // Looks to one side, ahead, then to the other over six frames. The index wraps, so longer
    // sheets repeat the glance, while the blink on the next line happens at frame 3 only.
    p.lookX = look_[i % 6];
    p.eyeOpen = i == 3 ? 0.0 : 1.0;  // a blink
    cy += (i % 2) ? 1.5 : 0;
  } else if (pose == "fly") {
    p.stretchX = 0.85;
    p.stretchY = 1.1;
    p.armLift = (i % 2) ? 1 : -0.3;
    p.mouthOpen = true;
    for (int k = 0; k < 3; ++k) {  // speed lines trailing below
      // The parity of i + k moves neighbouring lines in opposite directions, so they flicker.
      double x = cx - 12 + k * 12, y0 = fh - 14 + ((i + k) % 2) * 4;
      c.line(x, y0, x, fh - 2.0, 2, Color{255, 255, 255, 200});
    }
    // Moved up only after the speed lines are drawn; their middle is taken from cx and the frame's
    // bottom, so they stay in place.
    cy -= 3;
  } else if (pose == "drag") {
    p.stretchX = 1.12;
    p.stretchY = 0.88;
    // Swings 8 degrees either way in the first half and 4 in the second. With 8 frames that is -8,
    // 8, -8, 8, -4, 4, -4, 4.
    p.angle = (i % 2 ? 8 : -8) * (i < n / 2 ? 1 : 0.5);
    p.mouthOpen = true;
    p.armLift = 1;
  }
  drawCreature(c, cx, cy, s, look, p);
}

// Five small stars, 72 degrees apart, drift outward while the ring makes half a turn and each star
// shrinks. Distance plus star size grows from 0.6 to under 0.89 of r0, so nothing leaves the
// frame.
void sparkleFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  Color col = descColor(desc, "color");
  double t = static_cast<double>(i) / n, r0 = std::min(fw, fh) / 2.0;
  for (int k = 0; k < 5; ++k) {
    double a = (k * 72 + t * 180) * M_PI / 180;
    double d = r0 * (0.25 + 0.5 * t);
    double s = r0 * 0.35 * (1 - 0.6 * t) * (k % 2 ? 0.7 : 1);
    c.fillStar(fw / 2.0 + d * std::cos(a), fh / 2.0 + d * std::sin(a), s, s * 0.3, 4, t * 90, col);
  }
  c.fillStar(fw / 2.0, fh / 2.0, r0 * 0.45 * (1 - t), r0 * 0.12, 4, 45, kWhite);
}

// The skull rises by up to a fifth of the frame while fading towards half alpha. With 4 frames the
// last has t = 0.75, so alpha 159.
void skullFrame(Canvas& c, int i, int n, int fw, int fh) {
  double t = static_cast<double>(i) / n;
  uint8_t a = static_cast<uint8_t>(255 * (1 - 0.5 * t));
  Color bone{240, 240, 230, a}, hole{40, 30, 30, a};
  double cx = fw / 2.0, cy = fh / 2.0 - t * fh * 0.2, r = fw * 0.3;
  c.fillEllipse(cx, cy, r, r * 0.9, bone);
  c.fillRoundRect(cx - r * 0.55, cy + r * 0.5, r * 1.1, r * 0.6, 4, bone);
  c.fillEllipse(cx - r * 0.4, cy, r * 0.28, r * 0.32, hole);
  c.fillEllipse(cx + r * 0.4, cy, r * 0.28, r * 0.32, hole);
  c.fillPolygon({{cx, cy + r * 0.3}, {cx - r * 0.12, cy + r * 0.5}, {cx + r * 0.12, cy + r * 0.5}}, hole);
  for (int k = -1; k <= 1; ++k) c.line(cx + k * r * 0.3, cy + r * 0.7, cx + k * r * 0.3, cy + r * 1.05, 2, hole);
}

void explosionFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  Color col = descColor(desc, "color");
  // Counts from i + 1, so the first frame already shows a burst and the last reaches the full
  // radius. With t = 0 the first would be empty.
  double t = (i + 1.0) / n, r0 = std::min(fw, fh) / 2.0 - 1;
  // Opaque until t = 0.7, then down in a straight line to a fifth. The two parts meet at 1 there,
  // and the last frame still has alpha 51, so the burst does not vanish before the sheet ends.
  uint8_t a = static_cast<uint8_t>(255 * (t < 0.7 ? 1 : (1 - t) / 0.3 * 0.8 + 0.2));
  c.fillStar(fw / 2.0, fh / 2.0, r0 * t, r0 * t * 0.6, 12, i * 15, withAlpha(col, a));
  c.fillStar(fw / 2.0, fh / 2.0, r0 * t * 0.7, r0 * t * 0.4, 10, i * 20, withAlpha(Color{255, 213, 79, 255}, a));
  c.fillEllipse(fw / 2.0, fh / 2.0, r0 * t * 0.3, r0 * t * 0.3, withAlpha(kWhite, a));
}

// Six blobs move apart, grow and thin out. At t = 1 they reach 0.45 + 0.5 = 0.95 of r0, which
// still fits the frame.
void puffFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  Color col = descColor(desc, "color");
  double t = (i + 1.0) / n, r0 = std::min(fw, fh) / 2.0;
  uint8_t a = static_cast<uint8_t>(230 * (1 - t * 0.7));
  for (int k = 0; k < 6; ++k) {
    // Adding t, in radians, turns the ring a little as it spreads.
    double ang = k * M_PI / 3 + t;
    double d = r0 * 0.45 * t;
    c.fillEllipse(fw / 2.0 + d * std::cos(ang), fh / 2.0 + d * std::sin(ang), r0 * (0.25 + 0.25 * t),
                  r0 * (0.25 + 0.25 * t), withAlpha(col, a));
  }
}

// Swings the feet in opposite directions, changing sides each frame. With a spread of 10 they
// stand 32 apart on even frames and cross on odd ones; a spread of 0 gives straight, still legs.
void legs(Canvas& c, double cx, double y, double spread, int i, Color col) {
  double step = (i % 2 ? 1 : -1) * spread;
  c.line(cx - 6, y, cx - 6 + step, y + 10, 5, col);
  c.line(cx + 6, y, cx + 6 - step, y + 10, 5, col);
}

void gobblerFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  (void)n;
  Color fur = descColor(desc, "color");
  bool walk = descText(desc, "pose") == "walk";
  double cx = fw / 2.0, cy = fh * 0.45;
  legs(c, cx, fh * 0.75, walk ? 6 : 0, i, shade(fur, 0.6));
  c.fillEllipse(cx, cy, fw * 0.42, fh * 0.36, shade(fur, 0.7));
  c.fillEllipse(cx, cy, fw * 0.38, fh * 0.33, fur);
  // Mouth and legs depend only on whether i is odd, which is why n is not needed. An even number
  // of frames loops without showing the same step twice in a row. The teeth below hang from the
  // mouth's upper edge and move with it.
  double open = (i % 2 ? 0.14 : 0.05) * fh;  // chomping
  c.fillEllipse(cx, cy + fh * 0.1, fw * 0.25, open, Color{120, 20, 30, 255});
  for (int k = -2; k <= 2; ++k)
    c.fillPolygon({{cx + k * 5 - 2.0, cy + fh * 0.1 - open}, {cx + k * 5 + 2.0, cy + fh * 0.1 - open},
                   {cx + k * 5.0, cy + fh * 0.1 - open + 5}}, kWhite);
  for (int side : {-1, 1}) {
    c.fillEllipse(cx + side * 9, cy - fh * 0.14, 6, 7, kWhite);
    // The pupils move 2 to the right in a walk, towards the side it is heading for.
    c.fillEllipse(cx + side * 9 + (walk ? 2 : 0), cy - fh * 0.13, 3, 3.5, Color{200, 30, 30, 255});
  }
}

void spearmintFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  Color leaf = descColor(desc, "color");
  std::string pose = descText(desc, "pose");
  double t = static_cast<double>(i) / n;
  // Everything below is drawn around the origin in units of a frame 150 wide, so a frame of 75
  // halves it all. save and restore keep the scaling, and the turn of the "die" pose, from
  // reaching whatever is drawn next.
  double s = fw / 150.0;
  c.save();
  c.translate(fw / 2.0, fh / 2.0);
  c.scale(s, s);
  uint8_t a = 255;
  if (pose == "die") {
    // Falls towards 90 degrees while fading: with 6 frames the last is at 75 degrees and half
    // alpha. Each colour below has to carry a, or that part would stay solid.
    c.rotate(90 * t);
    a = static_cast<uint8_t>(255 * (1 - 0.6 * t));
  }
  Color body = withAlpha(leaf, a), dark = withAlpha(shade(leaf, 0.6), a);
  if (pose == "walk") legs(c, 0, 38, 10, i, dark);
  else {
    c.line(-8, 38, -10, 52, 6, dark);
    c.line(8, 38, 10, 52, 6, dark);
  }
  double breathe = pose == "stand" ? (i % 2 ? 2 : 0) : 0;
  c.fillEllipse(0, 0, 34 + breathe, 44, dark);
  c.fillEllipse(0, 0, 31 + breathe, 41, body);
  c.line(0, -38, 0, 38, 3, withAlpha(shade(leaf, 1.4), a));  // the leaf's vein
  // The spear arm: raised further each frame of a throw.
  double armAngle = pose == "throw" ? -150 + 150 * t : -60;
  // With y growing downward, negative angles point up. A throw swings from up and behind at -150
  // degrees over the top towards 0, straight ahead; with 5 frames the last is at -30.
  double ax = 28, ay = -5, rad = armAngle * M_PI / 180;
  double hx = ax + 30 * std::cos(rad), hy = ay + 30 * std::sin(rad);
  c.line(ax, ay, hx, hy, 6, dark);
  // The spear leaves the hand once t reaches 0.8, so of 5 frames only the last goes without it. It
  // lies 1.4 radians from the arm, close to a right angle.
  if (pose != "throw" || t < 0.8) {
    c.line(hx - 40 * std::cos(rad + 1.4), hy - 40 * std::sin(rad + 1.4), hx + 30 * std::cos(rad + 1.4),
           hy + 30 * std::sin(rad + 1.4), 4, withAlpha(Color{141, 110, 99, 255}, a));
  }
  for (int side : {-1, 1}) {
    // A dying figure gets crosses for eyes.
    if (pose == "die") {
      c.line(side * 12 - 5, -18, side * 12 + 5, -8, 3, withAlpha(kInk, a));
      c.line(side * 12 + 5, -18, side * 12 - 5, -8, 3, withAlpha(kInk, a));
    } else {
      c.fillEllipse(side * 12, -13, 7, 8, withAlpha(kWhite, a));
      c.fillEllipse(side * 12 + 2, -12, 3, 4, withAlpha(kInk, a));
    }
  }
  c.line(-9, 12, 9, 10, 3, withAlpha(kInk, a));
  c.restore();
}

void ballFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  Color col = descColor(desc, "color");
  double r = std::min(fw, fh) / 2.0 - 1;
  c.fillEllipse(fw / 2.0, fh / 2.0, r, r, shade(col, 0.6));
  c.fillEllipse(fw / 2.0, fh / 2.0, r - 3, r - 3, col);
  c.save();
  c.translate(fw / 2.0, fh / 2.0);
  // The discs below look the same at any angle, so only the stripe and the dot show the turn.
  c.rotate(360.0 * i / n);
  c.fillRect(-r + 3, -4, 2 * r - 6, 8, shade(col, 1.4));
  c.fillEllipse(0, -r * 0.55, 5, 5, kInk);
  c.restore();
}

void spearFrame(Canvas& c, const json& desc, int i, int fw, int fh) {
  Color wood = descColor(desc, "color");
  c.line(4, fh / 2.0, fw - 26.0, fh / 2.0, fh * 0.25, wood);
  Color tip = i % 2 ? Color{189, 189, 189, 255} : Color{120, 144, 156, 255};
  // The tip starts 2 before the shaft's end, which hides the joint. These are fixed pixel
  // distances, so the frame must be clearly wider than 28.
  c.fillPolygon({{fw - 28.0, 2}, {fw - 1.0, fh / 2.0}, {fw - 28.0, fh - 2.0}}, tip);
  c.fillRect(2, fh * 0.2, 10, fh * 0.6, Color{229, 57, 53, 255});
}

void coinFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  Color gold = descColor(desc, "color");
  double r = std::min(fw, fh) / 2.0 - 1;
  // The cosine over half a turn goes from 1 through 0 to -1, and its absolute value makes that one
  // closed loop of flat, edge-on, flat. The lower limit keeps the coin visible as a thin line when
  // edge-on.
  double squeeze = std::max(0.12, std::fabs(std::cos(M_PI * i / n)));
  c.fillEllipse(fw / 2.0, fh / 2.0, r * squeeze, r, shade(gold, 0.6));
  c.fillEllipse(fw / 2.0, fh / 2.0, std::max(1.0, r * squeeze - 2), r - 2, gold);
  // The letter is left out while the coin is narrow; with 8 frames that is frames 3, 4 and 5.
  if (squeeze > 0.5) c.text("G", fw / 2.0 - r, fh / 2.0 - r, 2 * r, 2 * r, r * 1.1 * squeeze, shade(gold, 0.55));
}

void cakeFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  Color frosting = descColor(desc, "color");
  // One full sine wave per sheet, 2 pixels up and down, so the last frame leads back into the
  // first. The sparkle circles once in the same time but does not bob with the cake.
  double bob = std::sin(2 * M_PI * i / n) * 2;
  double top = fh * 0.3 + bob, bottom = fh * 0.9 + bob;
  c.fillPolygon({{fw * 0.1, bottom}, {fw * 0.9, bottom}, {fw * 0.9, top}, {fw * 0.1, top + fh * 0.15}},
                Color{255, 224, 178, 255});
  c.fillPolygon({{fw * 0.1, top + fh * 0.15}, {fw * 0.9, top}, {fw * 0.9, top + fh * 0.15}, {fw * 0.1, top + fh * 0.28}},
                frosting);
  c.fillRect(fw * 0.1, (top + bottom) / 2 + 2, fw * 0.8, 3, frosting);
  c.fillEllipse(fw * 0.72, top - 2, 4, 4, Color{211, 47, 47, 255});
  double a = 2 * M_PI * i / n;
  c.fillStar(fw / 2.0 + std::cos(a) * fw * 0.35, fh * 0.2 + std::sin(a) * 4, 4, 1.5, 4, 0, kWhite);
}

// A small animated touch above a world's island on the map ("area": the part
// of the frame it keeps to, clear of the island's sign and lock).
void worldFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  // Without a list of exactly four values the whole frame is used. The four must be numbers, as
  // get throws on other types.
  double ax = 0, ay = 0, aw = fw, ah = fh;
  if (auto area = desc.find("area"); area != desc.end() && area->is_array() && area->size() == 4) {
    ax = (*area)[0].get<double>(), ay = (*area)[1].get<double>(), aw = (*area)[2].get<double>(),
    ah = (*area)[3].get<double>();
  }
  const std::string look = descText(desc, "look");
  const double t = static_cast<double>(i) / n, a = 2 * M_PI * t;
  const Color accent = descColor(desc, "color");
  if (look == "licorice") {
    // A licorice swirl drop bobbing and turning.
    double cx = ax + aw / 2, cy = ay + ah / 2 + std::sin(a) * ah * 0.15, r = std::min(aw, ah) * 0.28;
    // The drop stays inside the area: at its lowest it reaches 0.5 + 0.15 + 0.28 = 0.93 of the
    // height.
    c.fillEllipse(cx, cy, r, r, Color{43, 27, 46, 255});
    for (int k = 0; k < 3; ++k) {
      double ang = a + k * 2.1;
      c.line(cx, cy, cx + std::cos(ang) * r * 0.9, cy + std::sin(ang) * r * 0.9, r * 0.22, accent);
    }
    c.fillEllipse(cx - r * 0.35, cy - r * 0.4, r * 0.2, r * 0.14, Color{255, 255, 255, 120});
  } else if (look == "caverns") {
    // Crystals catching the light in turn.
    for (int k = 0; k < 3; ++k) {
      // Each crystal runs a third of a cycle behind the next. The sine is 0 at both ends of the
      // phase, so the wrap from 1 back to 0 causes no jump in size or alpha.
      double phase = std::fmod(t + k / 3.0, 1.0), s = std::sin(M_PI * phase);
      double cx = ax + aw * (0.2 + 0.3 * k), cy = ay + ah * (0.3 + 0.2 * (k % 2));
      c.fillStar(cx, cy, 6 + 12 * s, 2 + 3 * s, 4, 45 * k, withAlpha(accent, static_cast<uint8_t>(90 + 160 * s)));
    }
  } else if (look == "lab") {
    // Bubbles rising from a flask and fading.
    for (int k = 0; k < 4; ++k) {
      // The four bubbles are a quarter of a cycle apart. Alpha has run down to 0 at the top, which
      // hides the jump back to the bottom.
      double phase = std::fmod(t + k / 4.0, 1.0);
      double cx = ax + aw / 2 + std::sin(phase * 6 + k) * aw * 0.2, cy = ay + ah * (1 - phase);
      double r = 3 + 5 * phase;
      c.strokeEllipse(cx, cy, r, r, 2, Color{255, 255, 255, static_cast<uint8_t>(220 * (1 - phase))});
    }
  } else {
    // A butterfly crossing the sky above the fields.
    double cx = ax + aw * (0.15 + 0.7 * t), cy = ay + ah * (0.5 + 0.3 * std::sin(a * 2));
    // The wings beat six times per cycle and close to about a third of their width, never to
    // nothing.
    double flap = 0.35 + 0.65 * std::fabs(std::cos(a * 3));
    c.fillEllipse(cx - 12, cy - 6, 13 * flap, 14, accent);
    c.fillEllipse(cx + 12, cy - 6, 13 * flap, 14, accent);
    c.fillEllipse(cx - 9, cy + 8, 8 * flap, 9, shade(accent, 0.8));
    c.fillEllipse(cx + 9, cy + 8, 8 * flap, 9, shade(accent, 0.8));
    c.line(cx, cy - 12, cx, cy + 12, 4, kInk);
  }
}

void auraFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  Color col = descColor(desc, "color");
  // Swells from 0.7 of the full radius to all of it and back: with 4 frames 0.7, 0.91, 1, 0.91.
  // The label gets its box and size from r, so it grows along.
  double r0 = std::min(fw, fh) / 2.0 - 2, r = r0 * (0.7 + 0.3 * std::sin(M_PI * i / n));
  c.fillEllipse(fw / 2.0, fh / 2.0, r, r, withAlpha(col, 90));
  c.strokeEllipse(fw / 2.0, fh / 2.0, r, r, 4, withAlpha(col, 230));
  outlinedText(c, descText(desc, "label"), fw / 2.0 - r, fh / 2.0 - r, 2 * r, 2 * r, r, kWhite);
}

void failFrame(Canvas& c, const json& desc, int i, int n, int fw, int fh) {
  Color col = descColor(desc, "color");
  double cx = fw / 2.0, cy = fh * 0.55, r = fw * 0.38;
  c.fillEllipse(cx, cy, r, r * 0.8, shade(col, 0.7));
  c.fillEllipse(cx, cy - 4, r * 0.95, r * 0.72, col);
  for (int k = 0; k < 7; ++k) c.fillEllipse(cx - r * 0.6 + k * r * 0.2, cy - r * 0.2 + (k % 2) * 14, 4, 4, shade(col, 0.5));
  for (int side : {-1, 1}) {
    c.fillEllipse(cx + side * r * 0.35, cy - r * 0.3, 11, 12, kWhite);
    c.fillEllipse(cx + side * r * 0.35, cy - r * 0.25, 5, 6, kInk);
    // The inner end of each brow is the higher one, which gives the worried look.
    c.line(cx + side * r * 0.2, cy - r * 0.62, cx + side * r * 0.5, cy - r * 0.52, 4, kInk);
  }
  c.strokeEllipse(cx, cy + r * 0.35, r * 0.3, r * 0.18, 4, kInk);  // frown
  // Paints over the lower half of the ellipse in the body colour, leaving the upper arc as the
  // frown. It has to follow the ellipse and match the colour of the body.
  c.fillRect(cx - r * 0.32, cy + r * 0.35, r * 0.64, r * 0.2, col);
  double tear = cy - r * 0.1 + (fh * 0.35) * i / n;  // a tear that runs down
  c.fillEllipse(cx + r * 0.35, tear, 5, 8, Color{100, 181, 246, 255});
}

}  // namespace

// Chooses the painter by the entry's "art" field; a new style needs its own line here. index
// counts from 0 and should stay below count, since the painters divide one by the other to place a
// frame in its cycle.
void drawFrame(Canvas& c, const json& desc, int index, int count, int fw, int fh) {
  const std::string art = descText(desc, "art");
  if (art == "creature") return creatureFrame(c, desc, index, count, fw, fh);
  if (art == "sparkle") return sparkleFrame(c, desc, index, count, fw, fh);
  if (art == "skull") return skullFrame(c, index, count, fw, fh);
  if (art == "explosion") return explosionFrame(c, desc, index, count, fw, fh);
  if (art == "puff") return puffFrame(c, desc, index, count, fw, fh);
  if (art == "gobbler") return gobblerFrame(c, desc, index, count, fw, fh);
  if (art == "spearmint") return spearmintFrame(c, desc, index, count, fw, fh);
  if (art == "ball") return ballFrame(c, desc, index, count, fw, fh);
  if (art == "spear") return spearFrame(c, desc, index, fw, fh);
  if (art == "coin") return coinFrame(c, desc, index, count, fw, fh);
  if (art == "cake") return cakeFrame(c, desc, index, count, fw, fh);
  if (art == "world") return worldFrame(c, desc, index, count, fw, fh);
  if (art == "aura") return auraFrame(c, desc, index, count, fw, fh);
  if (art == "fail") return failFrame(c, desc, index, count, fw, fh);
  // Unknown style: a numbered box per frame.
  c.fillRoundRect(1, 1, fw - 2, fh - 2, 4, descColor(desc, "color", Color{255, 0, 255, 255}));
  // Numbers start at 1, so the last box shows the frame count.
  outlinedText(c, std::to_string(index + 1), 0, 0, fw, fh, fh * 0.5, kWhite);
}

}  // namespace glorp::assets
