/*
 * Cuts an outline into convex pieces, with convexPieces as the way in. It drops repeated and
 * in-line points, turns the winding positive, then picks a path: a fan for a convex outline, ear
 * clipping for a concave one, the hull when clipping fails, a thin box when no area is left. The
 * splitting steps rely on that cleaning and winding having been done first. No state is kept
 * between calls.
 */
#include "platform/physics/Outline.h"

#include <algorithm>
#include <cmath>

namespace platform::outline {
namespace {

// Must not exceed b2_maxPolygonVertices: resolveShapes in the world drops larger pieces without a
// word.
constexpr int kMaxPieceVertices = 8;

// Twice the signed area of the triangle, positive for the winding the engine wants: (0,0), (1,0),
// (0,1) gives 1.
double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
double dist(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool allFinite(const Polygon& p) {
  return std::all_of(p.begin(), p.end(), [](Point q) { return std::isfinite(q.x) && std::isfinite(q.y); });
}

// Drops repeated points and the closing point.
Polygon dropRepeats(const Polygon& in, double minSep) {
  // Each point is measured against the last one kept, so slow drift still adds points: with minSep
  // 0.15, x = 0, 0.1, 0.2 keeps 0 and 0.2.
  Polygon out;
  for (Point q : in) {
    if (out.empty() || dist(out.back(), q) >= minSep) out.push_back(q);
  }
  while (out.size() > 1 && dist(out.back(), out.front()) < minSep) out.pop_back();
  return out;
}

// Drops points that lie (within minSep) on the line through their neighbours,
// spikes that turn straight back included. A pass never drops two neighbours,
// so a fine curve loses points gradually and keeps its shape.
Polygon dropInLine(Polygon p, double minSep) {
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    size_t n = p.size();
    std::vector<bool> drop(n, false);
    for (size_t i = 0; i < n; ++i) {
      // The last point also looks at point 0, its neighbour across the wrap.
      if (drop[(i + n - 1) % n] || (i == n - 1 && drop[0])) continue;
      Point a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
      // The cross product is b's distance from the line times the length of a-c, so no division is
      // needed. For (0,0), (5,0.1), (10,0) and minSep 0.15 it is 1 against 1.5, and the point
      // goes. When a and c coincide both sides are 0, which removes a spike.
      if (std::fabs(cross(a, b, c)) <= minSep * dist(a, c)) drop[i] = changed = true;
    }
    Polygon kept;
    for (size_t i = 0; i < n; ++i)
      if (!drop[i]) kept.push_back(p[i]);
    p = std::move(kept);
  }
  return p;
}

std::vector<Polygon> fanSplit(const Polygon& p) {
  std::vector<Polygon> out;
  if (p.size() <= kMaxPieceVertices) {
    out.push_back(p);
    return out;
  }
  size_t start = 1;
  while (start + 1 < p.size()) {
    // p[0] plus up to seven more points make eight. Ten points give 0..7, then 0, 7, 8, 9;
    // starting again at the old end shares an edge, so no gap opens.
    size_t end = std::min(start + kMaxPieceVertices - 2, p.size() - 1);
    Polygon piece{p[0]};
    for (size_t i = start; i <= end; ++i) piece.push_back(p[i]);
    out.push_back(std::move(piece));
    start = end;
  }
  return out;
}

// Points on an edge count as inside, so a vertex that touches an ear blocks it. The triangle must
// be counter-clockwise.
bool insideOrOn(Point q, Point a, Point b, Point c) {
  return cross(a, b, q) >= 0 && cross(b, c, q) >= 0 && cross(c, a, q) >= 0;
}

// Ear clipping of a counter-clockwise simple outline. False when no ear is
// found (the outline crosses itself).
bool earClip(const Polygon& p, std::vector<Polygon>& tris) {
  std::vector<size_t> v(p.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = i;
  while (v.size() > 3) {
    bool clipped = false;
    for (size_t k = 0; k < v.size(); ++k) {
      size_t ia = v[(k + v.size() - 1) % v.size()], ib = v[k], ic = v[(k + 1) % v.size()];
      Point a = p[ia], b = p[ib], c = p[ic];
      if (cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (size_t j : v) {
        if (j == ia || j == ib || j == ic) continue;
        if (insideOrOn(p[j], a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      tris.push_back({a, b, c});
      // Only the tip b leaves; a and c stay and become neighbours.
      v.erase(v.begin() + static_cast<long>(k));
      clipped = true;
      break;
    }
    if (!clipped) return false;
  }
  Polygon last{p[v[0]], p[v[1]], p[v[2]]};
  // A crossing outline can leave a reversed last triangle. On false, tris may be partly filled,
  // and convexPieces ignores it.
  if (signedArea2(last) <= 0) return false;
  tris.push_back(std::move(last));
  return true;
}

std::vector<Polygon> keepReal(std::vector<Polygon> pieces, const Limits& limits) {
  std::erase_if(pieces, [&](const Polygon& q) { return signedArea2(q) * 0.5 < limits.minArea; });
  return pieces;
}

}  // namespace

double signedArea2(const Polygon& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point& a = p[i];
    const Point& b = p[(i + 1) % p.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return s;
}

bool isConvex(const Polygon& p) {
  if (p.size() < 3) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    if (cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) <= 0) return false;
  }
  return true;
}

Polygon convexHull(Polygon pts) {
  std::sort(pts.begin(), pts.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (pts.size() < 3) return pts;
  Polygon h(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // t marks where the second chain begins, so its popping cannot eat into the first chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The second chain ends on the starting point again; that copy is cut off.
  h.resize(k - 1);
  return h;
}

Polygon thinBox(const Polygon& points, double minThickness) {
  if (points.empty()) return {};
  Point a = points[0], b = points[0];
  double best = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i + 1; j < points.size(); ++j) {
      double d = dist(points[i], points[j]);
      if (d > best) best = d, a = points[i], b = points[j];
    }
  }
  // Axes: along the longest extent (or x when the points are one point).
  Point u{1, 0};
  if (best > 0) u = {(b.x - a.x) / best, (b.y - a.y) / best};
  Point n{-u.y, u.x};
  double u0 = INFINITY, u1 = -INFINITY, n0 = INFINITY, n1 = -INFINITY;
  for (Point q : points) {
    double pu = q.x * u.x + q.y * u.y, pn = q.x * n.x + q.y * n.y;
    u0 = std::min(u0, pu), u1 = std::max(u1, pu), n0 = std::min(n0, pn), n1 = std::max(n1, pn);
  }
  // Grows a short side about its middle: a flat 0..0 with a minimum of 1 becomes -0.5..0.5.
  auto widen = [&](double& lo, double& hi) {
    if (hi - lo < minThickness) {
      double mid = 0.5 * (lo + hi);
      lo = mid - 0.5 * minThickness, hi = mid + 0.5 * minThickness;
    }
  };
  widen(u0, u1);
  widen(n0, n1);
  auto at = [&](double pu, double pn) { return Point{u.x * pu + n.x * pn, u.y * pu + n.y * pn}; };
  Polygon box{at(u0, n0), at(u1, n0), at(u1, n1), at(u0, n1)};
  if (signedArea2(box) < 0) std::reverse(box.begin(), box.end());
  return box;
}

std::vector<Polygon> convexPieces(const Polygon& outline, const Limits& limits) {
  if (outline.empty() || !allFinite(outline)) return {};
  Polygon p = dropInLine(dropRepeats(outline, limits.minSeparation), limits.minSeparation);
  bool flat = p.size() < 3 || std::fabs(signedArea2(p)) * 0.5 < limits.minArea;  // in a line, or crossing itself evenly
  if (!flat && signedArea2(p) < 0) std::reverse(p.begin(), p.end());
  if (!flat && isConvex(p)) return fanSplit(p);

  if (!flat && static_cast<int>(p.size()) <= kMaxEarClipPoints) {
    std::vector<Polygon> tris;
    if (earClip(p, tris)) {
      tris = keepReal(std::move(tris), limits);
      if (!tris.empty()) return tris;
    }
  }
  // A flat outline goes in raw, since cleaning may have left too few points. The bow tie (0,0),
  // (10,10), (10,0), (0,10) has a signed area of 0, yet its hull is a 10 by 10 square.
  Polygon hull = dropInLine(dropRepeats(convexHull(flat ? outline : p), limits.minSeparation), limits.minSeparation);
  if (hull.size() < 3 || signedArea2(hull) * 0.5 < limits.minArea) return {thinBox(outline, limits.minThickness)};
  return fanSplit(hull);
}

}  // namespace platform::outline
