#pragma once
// What the coin store sells: the creatures with their six outfits each (in
// the store's order, priced by position) and the powerup packs of three.
// Plain data and pure rules.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glorp::screens {

inline constexpr int kOutfitsPerCreature = 6;
// Outfit prices in coins by position; the first is the base outfit.
inline constexpr std::array<long long, kOutfitsPerCreature> kOutfitPrices{0, 400, 1000, 2000, 6000, 10000};

struct CreatureOutfits {
  std::string id;     // upper case: "OLLY"
  std::string lower;  // picture name: "olly"
  std::array<std::string, kOutfitsPerCreature> outfits;    // outfit ids, the base one first
  std::array<std::string, kOutfitsPerCreature> buttonIds;  // the use or buy button of each row
  // Level objective keys of which one must be true for the creature to be
  // listed in the creature row (empty: always listed).
  std::vector<std::string> listedWhen;
};

// The seven creatures in the store's order: OLLY, JOZET, TORK, FLIP,
// FRANKUS, DAZE, LOON.
const std::vector<CreatureOutfits>& outfitCatalog();

// The creature of a lower-case name, or nothing.
const CreatureOutfits* creatureNamed(std::string_view lower);

// Whether the creature is listed, given how to read a progress key.
bool creatureListed(const CreatureOutfits& c, const std::function<bool(const std::string& key)>& isSet);

struct PowerupPack {
  std::string id;     // "magnet": the key part of inventory_<id>
  std::string label;  // "Magnet"
  long long price = 0;
  double top = 0;     // row top on the powerup screen
  std::string buttonId() const { return "OfferButton" + label + "3"; }
};
inline constexpr long long kPackSize = 3;

// The five packs in catalogue order: magnet, smash, bomb, slice, redo.
const std::vector<PowerupPack>& powerupCatalog();

}  // namespace glorp::screens
