#pragma once
// The `properties` form shared by maps, layers and objects, and property
// config files.

#include "tilemap/Element.h"

#include <set>
#include <string>

namespace platform {
class XmlNode;
}

namespace tilemap {

// Each child with attributes gives one property from `name` and `value` (no
// value: an absent value); a child named `configFile` reads a config file.
// With onlyPropertyChildren, children not named `property` are passed over.
void readProperties(Element& element, platform::XmlNode properties, bool onlyPropertyChildren = false);

// Every attribute of el as a property (setProperty), in document order. The
// element's table gets room for moreNames besides, for what the caller reads next.
void readAttributes(Element& element, platform::XmlNode el, size_t moreNames = 0);

// Reads the JSON config file named by text ("resource|path", "documents|path"
// or a path into the resource directory) onto element: its configFiles
// first, then its configFile, then every key but configFiles. Missing,
// refused, cyclic or too deeply nested files add nothing.
void applyConfigFile(Element& element, const Value& text);

}  // namespace tilemap
