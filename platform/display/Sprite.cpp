/*
 * Cuts a picture into numbered frames and works out from the clock which of them a sprite shows. A
 * sheet holds the frames; a sprite holds sequences of frame numbers and a start time, from which
 * update derives the position, so a late update lands on the right frame. Changing the sequence or
 * the frame sets the start to -1, and the next update while playing picks a start that fits the
 * current frame.
 */
#include "platform/display/Sprite.h"

#include <algorithm>

namespace platform {

std::shared_ptr<ImageSheet> ImageSheet::grid(std::string path, int frameWidth, int frameHeight, int sheetWidth,
                                             int sheetHeight, int numFrames) {
  auto s = std::make_shared<ImageSheet>();
  s->path_ = std::move(path);
  if (frameWidth <= 0 || frameHeight <= 0 || sheetWidth <= 0 || sheetHeight <= 0) return s;
  // Whole frames only: a sheet 100 pixels wide with 30 pixel frames has 3 columns and leaves 10
  // pixels unused. A frame larger than the sheet makes total 0, so the loop never divides by a
  // zero cols.
  int cols = sheetWidth / frameWidth, rows = sheetHeight / frameHeight;
  int total = cols * rows;
  if (numFrames > 0) total = std::min(total, numFrames);
  for (int i = 0; i < total; ++i) {
    double fx = (i % cols) * frameWidth, fy = (i / cols) * frameHeight;
    SheetFrame f;
    f.source = {fx, fy, fx + frameWidth, fy + frameHeight};
    f.width = frameWidth;
    f.height = frameHeight;
    s->frames_.push_back(f);
  }
  return s;
}

std::shared_ptr<ImageSheet> ImageSheet::fromFrames(std::string path, std::vector<SheetFrame> frames) {
  auto s = std::make_shared<ImageSheet>();
  s->path_ = std::move(path);
  for (auto& f : frames) {
    if (f.width <= 0) f.width = f.source.width();
    if (f.height <= 0) f.height = f.source.height();
  }
  s->frames_ = std::move(frames);
  return s;
}

const SheetFrame* ImageSheet::frame(int n) const {
  if (n < 1 || n > frameCount()) return nullptr;
  return &frames_[static_cast<size_t>(n - 1)];
}

std::shared_ptr<SpriteObject> SpriteObject::create(std::shared_ptr<ImageSheet> sheet,
                                                   std::vector<SpriteSequence> seqs) {
  auto s = std::shared_ptr<SpriteObject>(new SpriteObject());
  s->sheet_ = std::move(sheet);
  if (seqs.empty() && s->sheet_) {
    SpriteSequence all;
    all.name = "default";
    for (int i = 1; i <= s->sheet_->frameCount(); ++i) all.frames.push_back(i);
    seqs.push_back(all);
  }
  s->seqs_ = std::move(seqs);
  if (!s->seqs_.empty()) s->current_ = s->seqs_.front().name;
  if (s->sheet_) {
    // Needs current_ set first, as sheetFrame looks the sequence up by that name; with no sequence
    // it answers 1.
    if (const SheetFrame* f = s->sheet_->frame(s->sheetFrame())) {
      s->width = f->width;
      s->height = f->height;
    }
  }
  return s;
}

const SpriteSequence* SpriteObject::currentSeq() const {
  for (auto& s : seqs_)
    if (s.name == current_) return &s;
  return nullptr;
}

// An unknown name changes nothing. A finished sequence has cleared playing_, so the new one stands
// at its first frame until play is called.
void SpriteObject::setSequence(const std::string& name) {
  for (auto& s : seqs_) {
    if (s.name == name) {
      current_ = name;
      frameIndex_ = 1;
      ended_ = false;
      startMs_ = -1;  // restart from the next update
      return;
    }
  }
}

void SpriteObject::play(int64_t nowMs) {
  if (!playing_) {
    playing_ = true;
    // Continue from the current frame.
    const SpriteSequence* seq = currentSeq();
    int n = seq ? static_cast<int>(seq->frames.size()) : 1;
    double per = seq && n > 0 ? static_cast<double>(seq->timeMs) / n : 0;
    // Backdates the start to keep the current frame: at frame 3 of 4 in a 1000 ms cycle, it lies
    // 500 ms before now.
    startMs_ = nowMs - static_cast<int64_t>(per * (frameIndex_ - 1));
    ended_ = false;
  }
}

void SpriteObject::pause() { playing_ = false; }

void SpriteObject::setFrame(int indexInSequence) {
  const SpriteSequence* seq = currentSeq();
  int n = seq ? static_cast<int>(seq->frames.size()) : 0;
  if (n == 0) return;
  frameIndex_ = std::clamp(indexInSequence, 1, n);
  startMs_ = -1;
}

int SpriteObject::sheetFrame() const {
  const SpriteSequence* seq = currentSeq();
  if (!seq || seq->frames.empty()) return 1;
  return seq->frames[static_cast<size_t>(std::clamp(frameIndex_, 1, static_cast<int>(seq->frames.size())) - 1)];
}

void SpriteObject::update(int64_t nowMs) {
  if (!playing_ || ended_) return;
  const SpriteSequence* seq = currentSeq();
  if (!seq || seq->frames.empty()) return;
  int n = static_cast<int>(seq->frames.size());
  if (startMs_ < 0) {
    double per = static_cast<double>(std::max(1, seq->timeMs)) / n;
    startMs_ = nowMs - static_cast<int64_t>(per * (frameIndex_ - 1));
  }
  int64_t cycle = std::max(1, seq->timeMs);
  int64_t elapsed = std::max<int64_t>(0, nowMs - startMs_);
  int64_t cycles = elapsed / cycle;
  int64_t within = elapsed % cycle;
  // With 4 frames in 1000 ms, 600 ms into the cycle gives 600 * 4 / 1000 = 2, the third frame; on
  // a backward pass that becomes 4 - 1 - 2 = 1, the second.
  int idx = static_cast<int>(within * n / cycle);  // 0-based
  if (seq->bounce && (cycles % 2 == 1)) idx = n - 1 - idx;
  if (seq->loopCount > 0 && cycles >= seq->loopCount) {
    // Each pass counts as one loop, so with bounce 2 loops end on the first frame and 3 on the
    // last.
    idx = seq->bounce && (seq->loopCount % 2 == 0) ? 0 : n - 1;
    frameIndex_ = idx + 1;
    ended_ = true;
    playing_ = false;
    if (onEnded) {
      // Runs a copy, since the callback may replace onEnded. The state is settled before the call
      // and left alone after it, so the callback may start another sequence.
      auto cb = onEnded;
      cb();
    }
    return;
  }
  frameIndex_ = idx + 1;
}

Bounds SpriteObject::localBounds() const { return {-width / 2, -height / 2, width / 2, height / 2}; }

}  // namespace platform
