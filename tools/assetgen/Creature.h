// Drawing of a Glorp for placeholder art: a coloured egg-shaped body with a
// lighter belly, eyes whose irises take the outfit's colour, and for outfits
// other than the base one a garment and an accessory in the outfit's colour.
#pragma once

#include "tools/assetgen/Canvas.h"

#include <string>

namespace glorp::assets {

struct CreatureLook {
  Color body{122, 201, 67, 255};
  Color outfit{122, 201, 67, 255};
  std::string accessory = "none";  // none, hat, tie, glasses, cape, crown
};

struct CreaturePose {
  double angle = 0;          // degrees, clockwise
  double stretchX = 1, stretchY = 1;
  double eyeOpen = 1;        // 0 closed .. 1 open
  double lookX = 0;          // pupils, -1 left .. 1 right
  bool mouthOpen = false;
  double armLift = 0;        // -1 down .. 1 up
};

// Draws the creature centred at (cx, cy); scale 1 fits an 80 x 80 frame.
void drawCreature(Canvas& c, double cx, double cy, double scale, const CreatureLook& look, const CreaturePose& pose);

}  // namespace glorp::assets
