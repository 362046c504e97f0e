/*
 * Paints one creature from plain shapes, back to front, in a local space centred on the body. The
 * order of the calls is the layering: cape, arms, feet, body, garment, eyes, mouth, then the other
 * accessories. Position, angle and stretch come from the canvas transform alone, and the closing
 * restore gives the caller its own transform back.
 */
#include "tools/assetgen/Creature.h"

#include <cmath>

namespace glorp::assets {

void drawCreature(Canvas& c, double cx, double cy, double scale, const CreatureLook& look, const CreaturePose& pose) {
  const Color outline = shade(look.body, 0.55);
  const Color belly = shade(look.body, 1.35);
  // Any accessory name other than "none" brings the garment, even one that matches no branch
  // below.
  const bool dressed = look.accessory != "none";
  c.save();
  c.translate(cx, cy);
  // Rotating before scaling makes the stretch follow the body's own axes when it is tilted.
  c.rotate(pose.angle);
  c.scale(scale * pose.stretchX, scale * pose.stretchY);
  const double rx = 18, ry = 32;  // body, about the 30 x 70 collision hexagon

  // The cape hangs behind the body, so it is drawn first; its clasp follows with the accessories.
  if (look.accessory == "cape")
    c.fillPolygon({{-14, -14}, {14, -14}, {24, 30}, {-24, 30}}, shade(look.outfit, 0.8));
  // Arms.
  double arm = pose.armLift * 14;
  // The hand's y is 8 - arm: -6 with the arm fully up, 22 fully down, against a shoulder at 2.
  c.line(-15, 2, -25, 8 - arm, 5, outline);
  c.line(15, 2, 25, 8 - arm, 5, outline);
  // Feet.
  c.fillEllipse(-8, 31, 7, 4, outline);
  c.fillEllipse(8, 31, 7, 4, outline);
  // Body with outline and belly.
  c.fillEllipse(0, 0, rx + 2, ry + 2, outline);
  c.fillEllipse(0, 0, rx, ry, look.body);
  c.fillEllipse(0, 10, rx * 0.6, ry * 0.5, belly);
  if (dressed) {
    // Garment over the lower body, clipped to the body's outline.
    const Color g = look.outfit;
    // The box starts at y = 8 and the ellipse test trims its sides to the body's curve.
    c.fillRegion(
        -rx, 8, rx, ry,
        [=](double x, double y) { return (x * x) / (rx * rx) + (y * y) / (ry * ry) <= 1; }, g);
    c.fillRect(-rx, 8, 2 * rx, 2.5, shade(g, 0.6));
  }
  // Eyes: white, iris in the outfit's colour, black pupil.
  for (int side : {-1, 1}) {
    double ex = side * 7.5, ey = -13;
    // Below 0.2 the eye is a single closed line, without iris or pupil.
    if (pose.eyeOpen < 0.2) {
      c.line(ex - 5, ey, ex + 5, ey, 2, outline);
      continue;
    }
    c.fillEllipse(ex, ey, 6, 7.5 * pose.eyeOpen, Color{255, 255, 255, 255});
    double px = ex + pose.lookX * 2.5;
    c.fillEllipse(px, ey + 1, 3.6, 4.2 * pose.eyeOpen, look.outfit);
    c.fillEllipse(px, ey + 1, 1.8, 2.2 * pose.eyeOpen, Color{20, 20, 20, 255});
    c.fillEllipse(px - 1, ey - 1, 0.9, 0.9, Color{255, 255, 255, 255});
  }
  // Mouth.
  if (pose.mouthOpen)
    c.fillEllipse(0, 0, 4, 4.5, Color{90, 20, 30, 255});
  else
    c.line(-4, 0, 4, 0, 2, outline);
  // Accessories.
  const Color a = look.outfit, ad = shade(look.outfit, 0.6);
  if (look.accessory == "hat") {
    c.fillRoundRect(-15, -34, 30, 4, 2, ad);
    c.fillRoundRect(-10, -46, 20, 13, 2, a);
  } else if (look.accessory == "tie") {
    c.fillPolygon({{-4, 3}, {4, 3}, {2, 7}, {5, 20}, {0, 25}, {-5, 20}, {-2, 7}}, a);
  } else if (look.accessory == "glasses") {
    for (int side : {-1, 1}) c.strokeEllipse(side * 7.5, -13, 7.5, 8, 2, ad);
    c.line(-1, -14, 1, -14, 2, ad);
  } else if (look.accessory == "cape") {
    c.fillEllipse(0, -3, 5, 3, a);
  } else if (look.accessory == "crown") {
    c.fillPolygon({{-11, -28}, {11, -28}, {13, -42}, {6, -34}, {0, -44}, {-6, -34}, {-13, -42}}, a);
  }
  c.restore();
}

}  // namespace glorp::assets
