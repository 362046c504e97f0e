// A small software painter for placeholder art: an RGBA pixel buffer with
// anti-aliased shapes, an affine transform and a clip, text through SDL_ttf,
// and PNG output. Coordinates are pixels; shapes are given in the transform's
// local space.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glorp::assets {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// "#RRGGBB" (or "#RRGGBBAA"); anything else gives fallback.
Color parseColor(const std::string& text, Color fallback = {200, 200, 200, 255});
Color mix(Color a, Color b, double t);  // t = 0 gives a
Color shade(Color c, double f);         // f < 1 darker, > 1 lighter
Color withAlpha(Color c, uint8_t a);

// A text the painter drew: what was asked and the size it took to fit its box.
struct PaintedText {
  std::string text;
  double box[4] = {0, 0, 0, 0};  // x, y, w, h in local space
  int askedSize = 0;             // pixels
  int usedSize = 0;              // below askedSize when the text had to shrink
};

struct Pt {
  double x = 0, y = 0;
};

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }

  void clear(Color c);
  // Local-to-pixel transform; shapes are placed through it. Text only follows its translation.
  void resetTransform();
  void save();     // pushes the transform
  void restore();  // pops it
  void translate(double x, double y);
  void rotate(double degrees);  // about the current local origin
  void scale(double sx, double sy);
  void setClip(int x, int y, int w, int h);  // pixels; drawing outside is dropped
  void resetClip();

  // Fills the local-space region where inside(x, y) holds, within the local box.
  void fillRegion(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside,
                  const std::function<Color(double, double)>& paint);
  void fillRegion(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside,
                  Color c);

  void fillRect(double x, double y, double w, double h, Color c);
  void fillRoundRect(double x, double y, double w, double h, double r, Color c);
  void strokeRoundRect(double x, double y, double w, double h, double r, double width, Color c);
  void fillVerticalGradient(double x, double y, double w, double h, double r, Color top, Color bottom);
  void fillEllipse(double cx, double cy, double rx, double ry, Color c);
  void strokeEllipse(double cx, double cy, double rx, double ry, double width, Color c);
  void fillPolygon(const std::vector<Pt>& pts, Color c);
  void line(double x0, double y0, double x1, double y1, double width, Color c);
  void fillStar(double cx, double cy, double outer, double inner, int points, double rotationDeg, Color c);

  // Draws text centred in the box (after the transform's translation), shrinking
  // the size until it fits; '\n' breaks lines. Bold uses the bold face.
  void text(const std::string& s, double x, double y, double w, double h, double size, Color c, bool bold = true);

  // Every text drawn so far, in drawing order.
  const std::vector<PaintedText>& paintedTexts() const { return painted_; }

  // Pixel access (straight alpha, RGBA bytes).
  const std::vector<uint8_t>& pixels() const { return px_; }
  bool savePng(const std::string& path, std::string* error) const;

 private:
  void blend(int x, int y, Color c, double coverage);
  Pt toLocal(double px, double py) const;
  Pt toDevice(double x, double y) const;

  int w_, h_;
  std::vector<uint8_t> px_;
  double m_[6] = {1, 0, 0, 1, 0, 0};  // device = (a x + c y + e, b x + d y + f)
  std::vector<std::array<double, 6>> saved_;
  std::vector<PaintedText> painted_;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
};

// Font files the painter uses; set once before drawing text (thread-safe afterwards).
void setPainterFonts(const std::string& regular, const std::string& bold);
// Closes every font the painters opened (call once drawing is over).
void closePainterFonts();

}  // namespace glorp::assets
