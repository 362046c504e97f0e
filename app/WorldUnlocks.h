#pragma once
// The coin-priced unlocks of worlds 4 and 5, the same in the store and on the
// world map. Each is offered only while the stored `worlds` is below the
// world's number; world 5 bought while world 4 is still closed opens both.
// Pure functions: no settings, no display.

#include <optional>
#include <string>
#include <string_view>

namespace glorp {

inline constexpr long long kWorld4Price = 2000;
inline constexpr long long kWorld5Price = 10000;
inline constexpr long long kWorlds4And5Price = 12000;  // world 5 while world 4 is closed

// The price in coins of opening `world` while `worlds` worlds are open:
// 2000 for world 4; 10000 for world 5, or 12000 while world 4 is closed.
// Nothing when that world is not for sale (already open, or not 4 or 5).
std::optional<long long> worldUnlockPrice(double worlds, int world);

// The analytics event of buying `world` at `place` ("storemenu",
// "worldmenu") with `worldsBefore` open: "purchase_<place>_world_4_5" for
// world 5 bought from 3 open worlds, else "purchase_<place>_world_<world>".
std::string worldPurchaseEvent(std::string_view place, double worldsBefore, int world);

}  // namespace glorp
