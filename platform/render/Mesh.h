#pragma once
// Triangle batches for SDL_RenderGeometry, and the shape builders that fill
// them: polygons, rings, thick polylines and textured quads, all given in an
// object's local coordinates and a local -> window transform. Internal to the
// render module.

#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/display/Display.h"

namespace platform::render_detail {

// Collects triangles that share one texture (or none) and draws them in one
// call. Switching texture flushes what was collected.
class MeshBatch {
 public:
  explicit MeshBatch(SDL_Renderer* r);
  MeshBatch(const MeshBatch&) = delete;
  MeshBatch& operator=(const MeshBatch&) = delete;
  // The texture of what follows; `opaque` when every texel drawn is opaque
  // (an unturned, untinted picture on the software renderer): it is then
  // copied with blending off, the same pixels for far less work.
  void setTexture(SDL_Texture* t, bool opaque = false);
  // Flushes first when n more vertices would make one call too large. Call
  // before adding a shape, so a shape never straddles two calls.
  void ensureRoom(size_t n);
  // Adds a vertex at a window position; answers its index.
  int vertex(Point window, SDL_Color c, float u = 0, float v = 0);
  void triangle(int a, int b, int c);
  // Draws everything collected.
  void flush();
  // True on SDL's software renderer, which draws an unturned quad as a
  // rectangle of whole pixels: it truncates the left edge and the width
  // apart, so at a fractional scale a column between two quads that share an
  // edge is now and then left undrawn. The shape builders then put such a
  // quad's edges on whole pixels themselves.
  bool wholePixelBoxes() const { return wholePixelBoxes_; }

 private:
  SDL_Renderer* renderer_;
  bool wholePixelBoxes_ = false;
  SDL_Texture* texture_ = nullptr;
  bool opaque_ = false;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

// 0..1 channels times alpha, to bytes.
SDL_Color toSdl(const Color& c, double alpha);

// The colour of a fill at a local point: flat, or a two-colour gradient
// across a box.
struct Paint {
  Color flat{1, 1, 1, 1};
  bool gradient = false;
  Color from{1, 1, 1, 1};
  Color to{0, 0, 0, 1};
  bool horizontal = false;
  Bounds box;
  double alpha = 1;
  SDL_Color at(Point local) const;
};

// Window pixels per local unit (the square root of the area scale).
double pixelScale(const Transform& m);

// Outlines, clockwise on screen, centred on the origin. Every corner gets the
// same number of points whatever its radius, so two outlines made with the
// same segment count pair up point for point (for rings).
std::vector<Point> roundedRectOutline(double halfW, double halfH, double radius, int segmentsPerCorner);
std::vector<Point> circleOutline(double radius, int segments);
int circleSegments(double pixelRadius);
int cornerSegments(double pixelRadius);

// A convex polygon, as a fan around its centroid.
void fillConvex(MeshBatch& b, const Transform& m, const std::vector<Point>& pts, const Paint& paint);
// A box with square corners; side by side, unturned boxes meet without a gap
// on every renderer.
void fillBox(MeshBatch& b, const Transform& m, const Bounds& box, const Paint& paint);
// The band between two paired outlines.
void fillRing(MeshBatch& b, const Transform& m, const std::vector<Point>& outer, const std::vector<Point>& inner,
              SDL_Color c);
// A polyline of the given width (local units), round joins between segments.
void strokePolyline(MeshBatch& b, const Transform& m, const std::vector<Point>& pts, double width, SDL_Color c);
// A textured box: local box corners get the texture coordinates of uv.
void texturedQuad(MeshBatch& b, const Transform& m, const Bounds& box, const Bounds& uv, SDL_Color c);

}  // namespace platform::render_detail
