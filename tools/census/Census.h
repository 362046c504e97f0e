#pragma once
// The census of level files: which object kinds, creatures and property
// families each level uses, counted by the level vocabulary, and what no
// level uses yet.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace glorp::census {

struct LevelCensus {
  std::string name;                        // the file's name
  std::string error;                       // why it could not be read (nothing else is set then)
  std::vector<std::string> creatures;      // slot order
  std::map<std::string, int> kinds;        // object kind to how many
  std::set<std::string> families;
  std::set<std::string> unknown;           // "Kind.property" the vocabulary does not know
};

// Reads one level file; tile sets are looked for beside it and in the
// resource root's "levelobjects/", as the game reads a community level.
LevelCensus censusOf(const std::filesystem::path& file, const std::filesystem::path& resourceRoot);

// The built-in levels of the resource root, by world and level.
std::vector<std::filesystem::path> builtInLevels(const std::filesystem::path& resourceRoot);

// The report: one block per level, then what no level uses.
std::string censusText(const std::vector<LevelCensus>& levels);

}  // namespace glorp::census
