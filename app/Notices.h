#pragma once
// Failures the player must hear of, not only the log: progress that cannot
// be read or saved, the game's files or its fonts missing, the saved progress
// in use by another running game. Each kind is told once per run, through the
// platform's alert (a message box in the window; headless, the recording
// alert that tests read), and logged.

#include <set>
#include <string>

namespace platform {
class Alert;
}  // namespace platform

namespace glorp {

class Notices {
 public:
  enum class Kind { UnreadableProgress, SaveFailed, MissingAssets, NoFont, DocumentsInUse };

  // The alert the notices are shown with (without one they are only logged).
  void setAlert(platform::Alert* alert) { alert_ = alert; }

  // Shows the message unless a notice of this kind was shown this run; true
  // when it was shown now.
  bool tell(Kind kind, const std::string& message);
  bool told(Kind kind) const { return told_.count(kind) != 0; }

  // The title every notice carries.
  static constexpr const char* kTitle = "Glorp Zida";

 private:
  platform::Alert* alert_ = nullptr;
  std::set<Kind> told_;
};

}  // namespace glorp
