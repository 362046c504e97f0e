// Finds the asset names that game sources and level files ask for and reports
// those the manifest does not have. Forgiving on purpose: only complete names
// are checked (a literal with its file ending, a sound or sprite name passed
// as a literal, a level property naming a picture, sprite or sound).
#pragma once

#include "tools/assetgen/Manifest.h"

#include <string>
#include <vector>

namespace glorp::assets {

struct Finding {
  std::string where;  // file (and object) that asks
  std::string name;   // the asset or sound name it asks for
};

// C++ source text: string literals such as "menus/title.png", and literal
// names given to getSound, loadSound, switchMusic, loadSprite or loadStoreSprite.
std::vector<Finding> scanSource(const std::string& text, const std::string& where, const Manifest& m);

// A level file (.tmx) or tile-set file (.tsx): tile-set pictures, the map's
// tutorialModal and cakeSprite, and object properties naming images, sprites,
// Button sprite sets and sounds.
std::vector<Finding> scanLevel(const std::string& xml, const std::string& where, const Manifest& m);

// Every .cpp/.h below root/<dir> for each dir, and every .tmx/.tsx in levelDir.
std::vector<Finding> scanProject(const std::string& root, const std::vector<std::string>& dirs,
                                 const std::string& levelDir, const Manifest& m);

}  // namespace glorp::assets
