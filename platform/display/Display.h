#pragma once
// The whole display layer: a tree of plain-data display objects in content
// coordinates (960 x 640), drawn by the renderer. Each concept has its own
// header; this one includes them all.

#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"
#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/display/Touch.h"
