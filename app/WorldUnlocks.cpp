/*
 * Prices a world unlock and builds its analytics event name, both from the count of open worlds.
 */
#include "app/WorldUnlocks.h"

namespace glorp {

std::optional<long long> worldUnlockPrice(double worlds, int world) {
  if (world == 4 && worlds < 4) return kWorld4Price;
  // Reached with 3 open worlds this gives 12000, with 4 it gives 10000.
  if (world == 5 && worlds < 5) return worlds < 4 ? kWorlds4And5Price : kWorld5Price;
  return std::nullopt;
}

std::string worldPurchaseEvent(std::string_view place, double worldsBefore, int world) {
  std::string event = "purchase_" + std::string(place) + "_world_";
  if (world == 5 && worldsBefore == 3) return event + "4_5";
  return event + std::to_string(world);
}

}  // namespace glorp
