#pragma once
// A coin balance on screen, by its top-left corner: its figure with
// thousands separators on one line (never wrapped, however long), or the
// infinity picture for the unlimited balance.

#include <memory>
#include <string>

#include "app/CoinBalance.h"
#include "platform/display/Display.h"

namespace glorp::ui {

struct BalanceDisplayDef {
  std::string font = "Distro";
  double size = 34;
  double left = 0, top = 0;
  platform::Color color{1, 1, 1, 1};
};

// A TextObject for a counted balance, an ImageObject for the unlimited one.
std::shared_ptr<platform::DisplayObject> makeBalanceDisplay(CoinBalance balance, const BalanceDisplayDef& def);

}  // namespace glorp::ui
