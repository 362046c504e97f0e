#pragma once
// Analytics: named events, written to the log as "analytics: <name>" and
// handed to every observer (the script player's trace subscribes). The
// application key is a secret of the build: it is kept, never logged,
// printed or handed out.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Analytics {
 public:
  using ObserverId = uint64_t;
  // Called once per event, on the thread that logs it; the name is transient.
  using Observer = std::function<void(std::string_view name)>;

  Analytics() = default;
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // Starts the facility with the build's application key (may be empty).
  void init(std::string applicationKey);
  bool hasApplicationKey() const { return !applicationKey_.empty(); }

  // Logs one event: to stderr, to the observers (in the order added) and,
  // while recording, to the recorded list.
  void logEvent(std::string_view name);

  ObserverId addObserver(Observer observer);
  void removeObserver(ObserverId id);

  // For tests: keep every event logged from now on.
  void startRecording() { recording_ = true; }
  const std::vector<std::string>& recorded() const { return recorded_; }
  void clearRecorded() { recorded_.clear(); }

 private:
  std::string applicationKey_;
  std::map<ObserverId, Observer> observers_;
  ObserverId lastObserver_ = 0;
  bool recording_ = false;
  std::vector<std::string> recorded_;
};

}  // namespace platform
