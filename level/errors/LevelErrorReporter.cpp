#include "level/errors/LevelErrorReporter.h"

#include <cstdio>

#include "level/errors/LevelErrors.h"

namespace glorp::level {

bool LevelErrorReporter::errorOut(const std::string& type, const platform::Value& a, const platform::Value& b) {
  if (reported_) {
    std::fprintf(stderr, "level error %s ignored: %s was reported first\n", type.c_str(), type_.c_str());
    return false;
  }
  reported_ = true;
  type_ = type;

  std::string line = "level error " + type;
  if (!a.is_null()) line += " a=" + parameterText(a);
  if (!b.is_null()) line += " b=" + parameterText(b);
  std::fprintf(stderr, "%s\n", line.c_str());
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
