#pragma once
// A stand-in for the engine's main-thread queue: posted work waits until the
// test runs the next frame.

#include <functional>
#include <vector>

#include "platform/services/Poster.h"

class TestQueue {
 public:
  platform::Poster poster() {
    return [this](std::function<void()> fn) { pending_.push_back(std::move(fn)); };
  }
  // Runs what was posted before this frame; work posted meanwhile waits for
  // the next one.
  void runFrame() {
    auto now = std::move(pending_);
    pending_.clear();
    for (auto& fn : now) fn();
  }
  size_t pending() const { return pending_.size(); }

 private:
  std::vector<std::function<void()>> pending_;
};
