#pragma once
// The most a level may hold: a level file from the network must not freeze
// the game or eat its memory, so past these a level is a level error of our
// own. Every built-in level stays far below them.

#include <cstddef>

namespace glorp::level {

struct LevelScene;

struct LevelCaps {
  size_t physicsObjects = 1600;  // objects of the "Physics" layer
  size_t bodies = 3000;          // physics bodies, the tiles' included
  // Shapes of the bodies that move, each convex piece of an outline counted.
  // The overlap caps below only see the start: spread out, moving shapes may
  // still end in one heap, and thin or many-pieced ones there touch far more
  // than their few neighbours. Even a heap where every moving shape touches
  // every other must stay playable.
  size_t dynamicShapes = 300;
  size_t joints = 200;           // joints between bodies (welds, cords, rails)
  size_t outlineVertices = 128;  // vertices of one object's outline
  // Pairs of shapes (an outline's convex pieces each count) that overlap or
  // nearly touch when the level starts. The first step meets every such pair
  // at once, so objects piled on one point cost about the square of their
  // number whatever the counts above allow; tiles side by side make about
  // four pairs a tile.
  size_t overlappingPairs = 10000;
  // The most shapes one shape may overlap or nearly touch when the level
  // starts: the collision search looks through a shape's contacts for each
  // new partner, so a body over a field of tiles costs the square of them.
  size_t overlapsOfOneShape = 750;
  // Screens' worth of area the decorative Sprites and Text boxes are drawn
  // over: a Sprite up to one screen (no more of it can show), a text box
  // whole (its whole texture is made and kept), at the largest of its three
  // texts. Piled on the screen, every one of them is drawn every frame.
  double drawnScreens = 16;
};
inline constexpr LevelCaps kLevelCaps{};

// Before the display: the "Physics" layer's object count and every outline's
// vertices. Reports too_many_objects or too_many_outline_points and answers
// false.
bool checkObjectCaps(LevelScene& scene);
// After the display, before any body: the bodies the map's own build would
// make. Reports too_many_bodies and answers false.
bool checkMapBodyCap(LevelScene& scene);
// After the whole build: the bodies, the moving shapes, the joints and the
// overlapping shapes in the world, and the area the decorative Sprites and
// Text boxes are drawn over. Reports too_many_bodies,
// too_many_dynamic_shapes, too_many_joints, too_many_overlaps,
// too_many_overlaps_of_one_shape or too_much_drawn_area and answers false.
bool checkWorldCaps(LevelScene& scene);
// The screens' worth of area the level's decorative Sprites and Text boxes
// are drawn over, as the drawn-area cap counts them; once past stopAbove,
// what has been counted so far.
double drawnScreens(const LevelScene& scene, double stopAbove = 1e300);

}  // namespace glorp::level
