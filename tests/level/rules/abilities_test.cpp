/*
 * Checks, mostly with tables of inputs and expected results, the rules for a toss: what a
 * creature's name or an armed powerup does to its launch, its taps in flight, its trail and its
 * coin counter. The functions take and return plain values, so no engine or level is needed. The
 * launch values start from the shared defaults in glorpProperties; boostedForLaunch changes them
 * and restoredAfterToss, given the same name and smash flag, has to bring them back.
 */
#include "level/rules/Abilities.h"

#include <gtest/gtest.h>

#include <string>

using namespace glorp::level::rules;

namespace {

TEST(Abilities, LaunchBoostsAndTheirUndo) {
  struct Case {
    const char* name;
    bool smashArmed;
    double density, bounce, fling, tapUp, tapDown;
  };
  // The factor 55 reaches density, fling and both tap boosts: -8 * 55 = -440 and 4 * 55 = 220. It
  // comes from the name TORK or from an armed smash.
  const Case cases[] = {
      {"OLLY", false, 0.4, 0.1, 1.3, -8, 4},
      {"TORK", false, 0.4 * 55, 0.1, 1.3 * 55, -440, 220},
      {"OLLY", true, 0.4 * 55, 0.1, 1.3 * 55, -440, 220},  // smash armed
      {"LOON", false, 0.4, 0.1 * 7, 1.3, -8, 4},
      {"LOON", true, 0.4 * 55, 0.1, 1.3 * 55, -440, 220},  // smash wins over the bounce boost
      {"DAZE", false, 0.4, 0.1, 1.3, -8, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.smashArmed ? " + smash" : ""));
    GlorpProperties b = boostedForLaunch(glorpProperties, c.name, c.smashArmed);
    EXPECT_DOUBLE_EQ(b.density, c.density);
    EXPECT_DOUBLE_EQ(b.bounce, c.bounce);
    EXPECT_DOUBLE_EQ(b.flingAmount, c.fling);
    EXPECT_DOUBLE_EQ(b.tapUpBoostAmount, c.tapUp);
    EXPECT_DOUBLE_EQ(b.tapDownBoostAmount, c.tapDown);
    EXPECT_DOUBLE_EQ(b.friction, glorpProperties.friction);
    // Many tosses in a row come back to the defaults.
    GlorpProperties p = glorpProperties;
    // Each round starts from the last one's result, so a boost not fully undone would pile up: a
    // 55 left in twice is a factor of 3025.
    for (int i = 0; i < 100; ++i) p = restoredAfterToss(boostedForLaunch(p, c.name, c.smashArmed), c.name, c.smashArmed);
    EXPECT_DOUBLE_EQ(p.density, glorpProperties.density);
    EXPECT_DOUBLE_EQ(p.bounce, glorpProperties.bounce);
    EXPECT_DOUBLE_EQ(p.flingAmount, glorpProperties.flingAmount);
  }
}

TEST(Abilities, RefundsWhenTheCreatureAlreadyHasTheAbility) {
  struct Case {
    const char* name;
    bool smash, slice, bomb;
    std::optional<Powerup> refund;
  };
  const Case cases[] = {
      {"TORK", true, false, false, Powerup::Smash}, {"FLIP", false, true, false, Powerup::Slice},
      {"DAZE", false, false, true, Powerup::Bomb},  {"OLLY", true, false, false, std::nullopt},
      {"TORK", false, true, false, std::nullopt},   {"OLLY", false, false, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refundedPowerup(c.name, c.smash, c.slice, c.bomb), c.refund);
  }
  // TORK with smash: the refund disarms smash, and the boost is applied once.
  GlorpProperties b = boostedForLaunch(glorpProperties, "TORK", false);
  EXPECT_DOUBLE_EQ(b.flingAmount, 1.3 * 55);
  // The count after the refund is compared with the stored one. Going back up to 3 is written,
  // since the use that took it to 2 was.
  EXPECT_TRUE(refundWritesSetting(3, 3));
  EXPECT_FALSE(refundWritesSetting(6, 5));  // extras of the map are not written to the stock
}

TEST(Abilities, SmashingAndSlicing) {
  EXPECT_TRUE(isSmashing("TORK", false));
  EXPECT_TRUE(isSmashing("OLLY", true));
  EXPECT_FALSE(isSmashing("FLIP", false));
  EXPECT_TRUE(isSlicing("FLIP", false));
  EXPECT_TRUE(isSlicing("OLLY", true));
  EXPECT_FALSE(isSlicing("TORK", false));
}

TEST(Abilities, BoostTapZones) {
  struct Case {
    Vec2 touch;
    bool hidden;
    BoostTap kind;
  };
  // Taps count from x 660 on. From y 360 to just under 540 they push up, from 540 to 640 down,
  // both outer edges included.
  const Case cases[] = {
      {{659, 400}, false, BoostTap::None}, {{660, 400}, false, BoostTap::Up},    {{700, 360}, false, BoostTap::Up},
      {{700, 359}, false, BoostTap::None}, {{700, 539.9}, false, BoostTap::Up},  {{700, 540}, false, BoostTap::Down},
      {{700, 640}, false, BoostTap::Down}, {{700, 640.1}, false, BoostTap::None}, {{800, 400}, true, BoostTap::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.touch.x) + "," + std::to_string(c.touch.y));
    EXPECT_EQ(boostTapKind(c.touch, c.hidden), c.kind);
  }
  EXPECT_FALSE(boostTapAllowed("player_fly", 1500, 1000));  // 500 ms apart: one impulse
  EXPECT_TRUE(boostTapAllowed("player_fly", 1501, 1000));
  EXPECT_FALSE(boostTapAllowed("player_roll", 9000, 0));    // rolling: taps stop
}

TEST(Abilities, TrailDotsFadeAlongTheFlight) {
  auto trail = [](int points) {
    std::vector<double> v;
    for (int i = 1; i <= points; ++i) {
      v.push_back(i * 10);
      v.push_back(-i);
    }
    return v;
  };
  struct Case {
    int points;
    std::size_t dots;
  };
  // The first and last points get no dot, so 3 points give 1, and the number stops at 50: 52
  // points and 100 points give the same.
  const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {52, 50}, {100, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(trailDots(trail(c.points)).size(), c.dots);
  }
  auto dots = trailDots(trail(100));
  EXPECT_EQ(dots.front().at, (Vec2{20, -2}));  // point 2
  EXPECT_EQ(dots.back().at, (Vec2{510, -51})); // point 51
  EXPECT_EQ(dots[0].radius, 4);
  EXPECT_EQ(dots[1].radius, 6);  // point 3
  // The fade uses the point's number over all points recorded, not over the 50 drawn: point 2 of
  // 100 gives 0.98.
  EXPECT_DOUBLE_EQ(dots[0].alpha, 1 - 2.0 / 100);
  auto odd = trail(3);
  odd.push_back(7);  // a stray value is no point
  EXPECT_EQ(trailDots(odd).size(), 1u);
}

TEST(Abilities, TeamUpCoinCounterAtLaunch) {
  struct Case {
    std::optional<int> count;
    int coins;
    int after;
  };
  // A launch with no coins turns 0 into -1, and from there coins no longer change it; an empty
  // count starts at 0.
  const Case cases[] = {{std::nullopt, 0, 0}, {0, 0, -1}, {0, 2, 0}, {-1, 0, -1}, {-1, 3, -1}};
  for (const auto& c : cases) EXPECT_EQ(teamUpCoinCountAtLaunch(c.count, c.coins), c.after);
}

}  // namespace
