// glorp-census [LEVEL.tmx ...]: what each level uses (object kinds, creatures,
// property families) and what no level uses yet; the built-in levels when no
// file is given.

#include <cstdio>
#include <string>

#include "platform/system/System.h"
#include "tools/census/Census.h"

int main(int argc, char** argv) {
  const std::filesystem::path resources = platform::System::defaultResourceRoot(argv[0]);
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help" || (!a.empty() && a[0] == '-')) {
      std::fprintf(stderr, "usage: glorp-census [LEVEL.tmx ...]\n");
      return a == "-h" || a == "--help" ? 0 : 2;
    }
    files.push_back(a);
  }
  if (files.empty()) files = glorp::census::builtInLevels(resources);
  if (files.empty()) {
    std::fprintf(stderr, "glorp-census: no built-in level under %s\n", (resources / "levelobjects").c_str());
    return 2;
  }
  std::vector<glorp::census::LevelCensus> levels;
  bool unreadable = false;
  for (const auto& f : files) {
    levels.push_back(glorp::census::censusOf(f, resources));
    unreadable |= !levels.back().error.empty();
  }
  std::fputs(glorp::census::censusText(levels).c_str(), stdout);
  return unreadable ? 1 : 0;
}
