#pragma once
// The physics half of the loader: the world settings a map's "Physics:"
// properties give, and the bodies of objects (type "Body" or a HasBody
// property) and of tiles (HasBody, IsStatic layers). The loader decides which
// elements get a body and in which order (Map::build); these make them.
//
// Bodies go on display objects of the map's layer groups, which all sit at the
// world group's origin, so body coordinates are map pixels. A body is
// destroyed with its carrier (tile destroy, object destroy, map destroy).

#include "tilemap/Map.h"

#include "platform/physics/PhysicsWorld.h"

namespace tilemap {

// The hooks that build into world; world must outlive every map built with
// them. Zarn installs them itself when ZarnSetup::physics is given.
PhysicsHooks makePhysicsHooks(platform::PhysicsWorld& world);

// Starts the world when it is not running, then sets gravity
// (Physics:GravityX, Physics:GravityY; each else the world's current value),
// scale (Physics:Scale, else 30 px per metre), draw mode (Physics:DrawMode,
// else "normal"), position and velocity iterations (Physics:PositionIterations,
// else 8; Physics:VelocityIterations, else 3). A property that is absent,
// false or (numeric settings) not a number gives the default; 0 is used.
void setUpWorld(platform::PhysicsWorld& world, Map& map);

// An object's body: the carrier chosen (sprite; a circle of `radius`; the
// outline of a polygon or polyline; a line through named objects; a box), the
// properties copied onto it, hidden unless the object shows a tile or image,
// the collision filter, the body and its flags, the carrier centred on the
// object's box unless an outline was given. Sets object.body, `shape`,
// `shapeObjects`, `filter` and `rotation`. An outline that cannot be made
// leaves the object without a body (logged).
void buildObjectBody(platform::PhysicsWorld& world, Object& object);

// A tile's body on its sprite (the tile has a sprite and HasBody): `isSensor`
// read strictly, the filter, the body, its flags, and last the tile's
// properties copied onto the sprite (an isSensor property reaching the body).
void buildTileBody(platform::PhysicsWorld& world, Tile& tile);

// The property copy onto a carrier: every property of element but the body
// parameters goes into fields; x, y, rotation, alpha, xScale, yScale, width,
// height, isVisible and name also reach the display object (x, y and rotation
// move its body), and isSensor reaches body when there is one.
void copyOntoCarrier(platform::DisplayObject& carrier, const Element& element, Value& fields,
                     const platform::Body& body = {});

}  // namespace tilemap
