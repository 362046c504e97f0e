#pragma once
// In-map text boxes (Text objects of the level file): built by buildTexts
// (stage 2, step 12); play switches between their preview, fling and guide texts
// with setInMapText, which keeps the box's top-left corner where it is.

#include <string>

#include "platform/display/Display.h"

namespace glorp::level {

struct LevelScene;

// One text box of the level's font and colour per Text object, with its three
// texts for aiming, holding and flight. False after it reported an error.
bool buildTexts(LevelScene& scene);

// Shows text in an in-map text box; its top-left corner stays in place
// whatever the new text measures.
void setInMapText(platform::TextObject& box, std::string text);

}  // namespace glorp::level
