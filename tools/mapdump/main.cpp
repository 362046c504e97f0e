// glorp-mapdump FILE.tmx [BASEDIR]: prints a level file as the loader reads it.
// Without BASEDIR the file's own folder is the base directory. Exits 0, or 1
// with a one-line reason when the file cannot be read.

#include "tools/mapdump/MapDump.h"
#include "tilemap/Zarn.h"

#include "platform/system/Random.h"
#include "platform/system/System.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: glorp-mapdump FILE.tmx [BASEDIR]\n";
    return 1;
  }
  std::filesystem::path base;
  std::string name;
  if (argc == 3) {
    base = argv[2];
    name = argv[1];
  } else {
    std::filesystem::path file(argv[1]);
    base = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    name = file.filename().string();
  }
  platform::System system(base, base);
  platform::Random random;  // fixed seed: seed values print the same every run
  tilemap::Zarn zarn({.system = &system, .random = &random});
  std::string error;
  auto map = zarn.loadMap(name, base, &error);
  if (!map) {
    std::cerr << "glorp-mapdump: " << error << "\n";
    return 1;
  }
  for (const auto& p : map->context().problems) std::cerr << "glorp-mapdump: warning: " << p << "\n";
  std::cout << mapdump::dumpMap(*map);
  return 0;
}
