/*
 * Holds the store's fixed tables of creatures, outfits and powerup packs, with the lookups that
 * read them. Each table is built on the first call and then shared by reference, so pointers into
 * it stay valid while the program runs. Order carries meaning: a creature is picked by its index,
 * and an outfit's index also selects its button id and its price.
 */
#include "screens/StoreMenuCatalog.h"

namespace glorp::screens {

const std::vector<CreatureOutfits>& outfitCatalog() {
  // Index 2 of OLLY pairs OLLY_ACCOUNTANT with AccessoryButtonAccountantOlly and the price 1000,
  // so the two lists must be reordered together. Button ids cannot be derived from outfit ids:
  // FLIP_CLAWS goes with AccessoryButtonClawFlip, and DAZE's put the creature before the outfit.
  static const std::vector<CreatureOutfits> catalog{
      {"OLLY",
       "olly",
       {"OLLY", "OLLY_HOLIDAY", "OLLY_ACCOUNTANT", "OLLY_BRASKO", "OLLY_SCIENTIST", "OLLY_HIPSTER"},
       {"AccessoryButtonOlly", "AccessoryButtonHolidayOlly", "AccessoryButtonAccountantOlly",
        "AccessoryButtonBraskoOlly", "AccessoryButtonScientistOlly", "AccessoryButtonHipsterOlly"},
       {}},
      {"JOZET",
       "jozet",
       {"JOZET", "JOZET_SHADES", "JOZET_FURCOAT", "JOZET_SUNDRESS", "JOZET_BUNNYSUIT", "JOZET_BERET"},
       {"AccessoryButtonJozet", "AccessoryButtonShadesJozet", "AccessoryButtonFurcoatJozet",
        "AccessoryButtonSundressJozet", "AccessoryButtonBunnysuitJozet", "AccessoryButtonBeretJozet"},
       {"world_1_2_A_objective"}},
      {"TORK",
       "tork",
       {"TORK", "TORK_TUXEDO", "TORK_MINER", "TORK_LUMBERJACK", "TORK_SUPERHERO", "TORK_CAPTAIN"},
       {"AccessoryButtonTork", "AccessoryButtonTuxedoTork", "AccessoryButtonMinerTork",
        "AccessoryButtonLumberjackTork", "AccessoryButtonSuperheroTork", "AccessoryButtonCaptainTork"},
       {"world_1_4_A_objective"}},
      {"FLIP",
       "flip",
       {"FLIP", "FLIP_CLAWS", "FLIP_BOXING", "FLIP_SHADOW", "FLIP_ARMY", "FLIP_WHITE"},
       {"AccessoryButtonFlip", "AccessoryButtonClawFlip", "AccessoryButtonBoxingFlip", "AccessoryButtonShadowFlip",
        "AccessoryButtonArmyFlip", "AccessoryButtonWhiteFlip"},
       {"world_1_6_A_objective"}},
      {"FRANKUS",
       "frankus",
       {"FRANKUS", "FRANKUS_TOPHAT", "FRANKUS_MECHANIC", "FRANKUS_FOOTBALL", "FRANKUS_WIG", "FRANKUS_MUMMY"},
       {"AccessoryButtonFrankus", "AccessoryButtonTophatFrankus", "AccessoryButtonMechanicFrankus",
        "AccessoryButtonFootballFrankus", "AccessoryButtonWigFrankus", "AccessoryButtonMummyFrankus"},
       {"world_4_1_A_objective"}},
      {"DAZE",
       "daze",
       {"DAZE", "DAZE_REDSPANDEX", "DAZE_SURFER", "DAZE_SMOKEJACKET", "DAZE_HAZMAT", "DAZE_QUOLPAR"},
       {"AccessoryButtonDaze", "AccessoryButtonDazeRedspandex", "AccessoryButtonDazeSurfer",
        "AccessoryButtonDazeSmokejacket", "AccessoryButtonDazeHazmat", "AccessoryButtonDazeQuolpar"},
       {"world_4_4_A_objective", "world_5_1_A_objective"}},
      {"LOON",
       "loon",
       {"LOON", "LOON_STRAIGHTJACKET", "LOON_PLUNGER", "LOON_SPRING", "LOON_MASK", "LOON_LEPRECHAUN"},
       {"AccessoryButtonLoon", "AccessoryButtonStraightjacketLoon", "AccessoryButtonPlungerLoon",
        "AccessoryButtonSpringLoon", "AccessoryButtonMaskLoon", "AccessoryButtonLeprechaunLoon"},
       {"world_5_1_A_objective"}},
  };
  return catalog;
}

// The match is exact and case-sensitive: "olly" finds the first entry, "OLLY" gives null. The
// caller does not own the result.
const CreatureOutfits* creatureNamed(std::string_view lower) {
  for (const auto& c : outfitCatalog())
    if (c.lower == lower) return &c;
  return nullptr;
}

bool creatureListed(const CreatureOutfits& c, const std::function<bool(const std::string&)>& isSet) {
  // Without this an empty list would fall through to false and hide OLLY.
  if (c.listedWhen.empty()) return true;
  // One key is enough: DAZE is listed after world 4 level 4 or world 5 level 1, whichever is set.
  for (const auto& key : c.listedWhen)
    if (isSet(key)) return true;
  return false;
}

const std::vector<PowerupPack>& powerupCatalog() {
  // Each entry gives id, label, price and row top, with the rows 95 apart. The id also forms the
  // settings key, so "magnet" is counted under "inventory_magnet", and changing an id would lose
  // the stored count.
  static const std::vector<PowerupPack> packs{
      {"magnet", "Magnet", 100, 140}, {"smash", "Smash", 300, 235}, {"bomb", "Bomb", 300, 330},
      {"slice", "Slice", 300, 425},   {"redo", "Redo", 1000, 520},
  };
  return packs;
}

}  // namespace glorp::screens
