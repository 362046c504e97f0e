#pragma once
// The breakable bodies of the level: Orbs (circles), Blocks (rectangles) and
// Polygons (a PolygonStart with its PolygonPoints). Each becomes a stretched
// image with a body and the marks play reads (balloon, sound holder, Button
// link, poppable, breakable, cake holder, explosive): stage 2, steps 3 to 6,
// and the polygon geometry they use. Each step answers false after it
// reported an error.

#include <vector>

#include "platform/display/Display.h"

namespace glorp::level {

struct LevelScene;

bool buildNoPanIfMovingTiles(LevelScene& scene);  // step 3
bool buildOrbs(LevelScene& scene);                // step 4
bool buildBlocks(LevelScene& scene);              // step 5
bool buildPolygons(LevelScene& scene);            // step 6, with the PolygonPoint checks

// The heading of the edge from p to q in degrees, measured from straight down
// (0) toward the right (90): atan2(dx, dy), so straight up is 180, straight
// left -90 and a zero-length edge 0. Map coordinates (y grows downward).
double edgeHeading(platform::Point p, platform::Point q);

// The outline test of a Polygon, vertices in gathering order (the start
// first): the first edge's heading is at least 0, the closing edge's (last
// vertex back to the start) at most 0, and no edge heads further round than
// the edge before it. In practice: the start is the leftmost vertex, the rest
// follow clockwise on screen and the outline is convex; three vertices in a
// line pass.
bool isConvexClockwise(const std::vector<platform::Point>& vertices);

// The mean of the vertices (a Polygon's image centre).
platform::Point vertexMean(const std::vector<platform::Point>& vertices);

}  // namespace glorp::level
