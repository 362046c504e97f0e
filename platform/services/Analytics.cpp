/*
 * Logs the event name, records it if asked, then calls the observers in rising id order; the
 * application key is stored, and the log is told only whether one is set.
 */
#include "platform/services/Analytics.h"

#include "platform/system/Log.h"

namespace platform {

void Analytics::init(std::string applicationKey) {
  applicationKey_ = std::move(applicationKey);
  platform::log("analytics",
                std::string("started (") + (hasApplicationKey() ? "application key set" : "no application key") + ")");
}

void Analytics::logEvent(std::string_view name) {
  platform::log("analytics", name);
  if (recording_) recorded_.emplace_back(name);
  // A copy, so an observer may add or remove observers.
  auto observers = observers_;
  // An observer removed by an earlier one is skipped; one added meanwhile waits for the next
  // event.
  for (auto& [id, observer] : observers)
    if (observers_.count(id)) observer(name);
}

Analytics::ObserverId Analytics::addObserver(Observer observer) {
  observers_.emplace(++lastObserver_, std::move(observer));
  return lastObserver_;
}

void Analytics::removeObserver(ObserverId id) { observers_.erase(id); }

}  // namespace platform
