#pragma once
// Image sheets cut into frames, and sprites that play sequences of them.

#include "platform/display/DisplayObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A picture cut into frames: either equal frames numbered row by row, or an
// explicit list of rectangles (from a frame file).
struct SheetFrame {
  Bounds source;         // in the picture's pixels
  double width = 0;      // drawn size (defaults to the source size)
  double height = 0;
  Point offset{0, 0};    // where the trimmed frame sits within the full frame
};

class ImageSheet {
 public:
  static std::shared_ptr<ImageSheet> grid(std::string path, int frameWidth, int frameHeight, int sheetWidth,
                                          int sheetHeight, int numFrames = 0);
  static std::shared_ptr<ImageSheet> fromFrames(std::string path, std::vector<SheetFrame> frames);
  const std::string& path() const { return path_; }
  int frameCount() const { return static_cast<int>(frames_.size()); }
  // Frames are numbered from 1. Out of range answers null.
  const SheetFrame* frame(int n) const;
  // Frees the picture in the renderer's cache (the renderer checks this flag).
  void dispose() { disposed_ = true; }
  bool disposed() const { return disposed_; }

 private:
  std::string path_;
  std::vector<SheetFrame> frames_;
  bool disposed_ = false;
};

struct SpriteSequence {
  std::string name;
  std::vector<int> frames;  // frame numbers of the sheet, in play order
  int timeMs = 1000;        // one cycle
  int loopCount = 0;        // 0: forever
  bool bounce = false;      // forward then backward
};

class SpriteObject : public DisplayObject {
 public:
  static std::shared_ptr<SpriteObject> create(std::shared_ptr<ImageSheet> sheet, std::vector<SpriteSequence> seqs);
  void setSequence(const std::string& name);  // keeps playing state, restarts at its first frame
  void play(int64_t nowMs);
  void pause();
  bool isPlaying() const { return playing_; }
  void setFrame(int indexInSequence);  // 1-based within the current sequence
  // Advances the animation to the clock time. Called once a frame.
  void update(int64_t nowMs);
  int frameIndex() const { return frameIndex_; }  // 1-based within the sequence
  int sheetFrame() const;                          // frame number of the sheet
  const std::string& sequence() const { return current_; }
  const std::shared_ptr<ImageSheet>& sheet() const { return sheet_; }
  Color tint{1, 1, 1, 1};
  // Drawn size; defaults to the first frame's size.
  double width = 0, height = 0;
  Bounds localBounds() const override;
  // Called when a sequence with a loop count finishes.
  std::function<void()> onEnded;

 protected:
  SpriteObject() : DisplayObject(ObjectKind::Sprite) {}

 private:
  std::shared_ptr<ImageSheet> sheet_;
  std::vector<SpriteSequence> seqs_;
  std::string current_;
  bool playing_ = false;
  int64_t startMs_ = 0;
  int frameIndex_ = 1;
  bool ended_ = false;
  const SpriteSequence* currentSeq() const;
};

}  // namespace platform
