/*
 * Builds the display object for a coin balance, choosing picture or text and then placing either
 * the same way.
 */
#include "app/ui/BalanceDisplay.h"

#include "app/CommaFormat.h"

namespace glorp::ui {

std::shared_ptr<platform::DisplayObject> makeBalanceDisplay(CoinBalance balance, const BalanceDisplayDef& def) {
  std::shared_ptr<platform::DisplayObject> shown;
  if (balance.unlimited()) {
    shown = platform::ImageObject::create(kInfinityPicture, kInfinityWidth, kInfinityHeight);
  } else {
    auto text = platform::TextObject::create(commaFormat(platform::Value(balance.coins)), def.font, def.size);
    text->color = def.color;
    shown = text;
  }
  // With the reference point in the corner, a longer figure grows rightwards and its left edge
  // stays put.
  shown->setReferencePoint(platform::RefPoint::TopLeft);
  shown->setPosition(def.left, def.top);
  return shown;
}

}  // namespace glorp::ui
