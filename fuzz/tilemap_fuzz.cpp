// libFuzzer target: a level file's bytes through the loader, the dump and the display build.

#include "tools/mapdump/MapDump.h"
#include "tilemap/Zarn.h"

#include "platform/system/Random.h"
#include "platform/system/System.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // External tile sets and config files resolve inside the fixtures folder.
  static platform::System system(GLORP_FUZZ_FIXTURES, GLORP_FUZZ_FIXTURES);
  platform::Random random(1);
  // Tighter cell limits than the game's keep each run short; the guards are the same code.
  tilemap::LoadLimits limits;
  limits.maxLayerCells = 1 << 14;
  limits.maxTotalCells = 1 << 16;
  tilemap::Zarn zarn({.system = &system, .random = &random, .limits = limits});
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto map = zarn.loadMapFromText(text, "levelobjects/fuzz.tmx", GLORP_FUZZ_FIXTURES, nullptr);
  if (!map) return 0;
  volatile size_t length = mapdump::dumpMap(*map).size();
  (void)length;
  zarn.createVisual(*map);
  map->getTilesWithProperty("HasBody");
  map->destroy();
  return 0;
}
