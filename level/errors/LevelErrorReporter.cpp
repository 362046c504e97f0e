/*
 * Turns the first failed check of a visit into a hand-over: one log line, the error flags, the
 * stopped level and a delayed exit. Later reports are logged and answered with false.
 */
#include "level/errors/LevelErrorReporter.h"

#include "level/errors/LevelErrors.h"
#include "platform/system/Log.h"

namespace glorp::level {

bool LevelErrorReporter::errorOut(const std::string& type, const platform::Value& a, const platform::Value& b) {
  if (reported_) {
    platform::log("level", "level error " + type + " ignored: " + type_ + " was reported first");
    return false;
  }
  // Set before stopLevel runs, so a report made during the stop is turned away.
  reported_ = true;
  type_ = type;

  std::string line = "level error " + type;
  if (!a.is_null()) line += " a=" + parameterText(a);
  if (!b.is_null()) line += " b=" + parameterText(b);
  platform::log("level", line);
  if (def_.trace) def_.trace(line);

  if (def_.flags) {
    def_.flags->set(kReplayCountFlag, platform::Value());
    def_.flags->set(kLevelErrorTypeFlag, platform::Value(type));
    def_.flags->set(kLevelErrorParamAFlag, a);
    def_.flags->set(kLevelErrorParamBFlag, b);
  }
  if (def_.stopLevel) def_.stopLevel();
  if (def_.runtime && def_.goToLevelError) {
    def_.runtime->addTimer(kLevelErrorDelayMs, def_.goToLevelError, 1, def_.owner);
  }
  return true;
}

}  // namespace glorp::level
