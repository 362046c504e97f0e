/*
 * Checks the decisions taken when bodies touch: who plays which role, when fire particles are
 * spent, which cake of a toss earns an award, which tiles a button zone covers, what an AI zone
 * does to an object and when a landing may sound. Most tests walk a table of named cases and
 * compare whole results, including the fields that must stay unset. The cake test is the stateful
 * one: it carries the counter and the held awards from one call to the next.
 */
#include "level/rules/Contacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glorp::level::rules;

namespace {

TEST(Contacts, RolesOfAContact) {
  const RoleBody plain{}, player{.isPlayer = true}, button{.isButton = true}, ai{.isAIObject = true},
      fire{.onFire = true};
  struct Case {
    const char* name;
    RoleBody first, second;
    ContactRoles roles;
  };
  // The rows fix an order of precedence as well as the roles. Creature and Button come before
  // fire, so fire on a Button still names the Button as other and has no agent. An AI object also
  // comes before fire and is itself the agent. With fire and a plain body, the fire is other and
  // the plain body is the agent. Swapping the two bodies must swap the sides.
  const Case cases[] = {
      {"creature first", player, plain, {Side::Second, std::nullopt, true}},
      {"creature second", plain, player, {Side::First, std::nullopt, true}},
      {"creature on a Button", button, player, {Side::First, std::nullopt, true}},
      {"a block on a Button", button, plain, {Side::First, std::nullopt, false}},
      {"fire on a Button presses it", fire, button, {Side::Second, std::nullopt, false}},
      {"AI object first", ai, plain, {Side::Second, Side::First, false}},
      {"AI object second", plain, ai, {Side::First, Side::Second, false}},
      {"fire on an AI object: the AI is the agent", fire, ai, {Side::First, Side::Second, false}},
      {"fire first", fire, plain, {Side::First, Side::Second, false}},
      {"fire second", plain, fire, {Side::Second, Side::First, false}},
      {"nothing of interest", plain, plain, {std::nullopt, std::nullopt, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContactRoles r = contactRoles(c.first, c.second);
    EXPECT_EQ(r.other, c.roles.other);
    EXPECT_EQ(r.agent, c.roles.agent);
    EXPECT_EQ(r.creatureContact, c.roles.creatureContact);
  }
}

TEST(Contacts, SpentFireParticles) {
  // A particle is spent only when all four flags are false; the next four lines raise one flag at
  // a time to show that each alone keeps it.
  EXPECT_TRUE(fireParticleSpent(false, false, false, false));
  EXPECT_FALSE(fireParticleSpent(true, false, false, false));
  EXPECT_FALSE(fireParticleSpent(false, true, false, false));
  EXPECT_FALSE(fireParticleSpent(false, false, true, false));
  EXPECT_FALSE(fireParticleSpent(false, false, false, true));
}

TEST(Contacts, CakesOfOneToss) {
  struct Case {
    const char* name;
    bool have3, have5;
    std::vector<int> awards3At, awards5At;  // cake numbers (1-based) that award
  };
  const Case cases[] = {
      {"fresh", false, false, {3}, {5}},
      {"cake_one_toss held", true, false, {}, {5}},
      {"cake_5_one_toss held: the counter stands still", true, true, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter is optional: 0 means a toss is being counted, while nullopt means no counting
    // and must come back as nullopt.
    std::optional<int> count = 0;
    bool have3 = c.have3, have5 = c.have5;
    std::vector<int> got3, got5;
    for (int cake = 1; cake <= 6; ++cake) {
      CakeCounter r = countTossCake(count, have3, have5);
      count = r.cakeOneTossCount;
      // Marking the award as held feeds into the next call, as it would in play. The comma keeps
      // both actions under the if, so the flag changes only when the award is given.
      if (r.awardCakeOneToss) got3.push_back(cake), have3 = true;
      if (r.awardCake5OneToss) got5.push_back(cake), have5 = true;
    }
    EXPECT_EQ(got3, c.awards3At);
    EXPECT_EQ(got5, c.awards5At);
  }
  EXPECT_EQ(countTossCake(std::nullopt, false, false).cakeOneTossCount, std::nullopt);  // counter not running
  EXPECT_EQ(collectableKind(200), Collectable::Cake);
  EXPECT_EQ(collectableKind(100), Collectable::Coin);
}

TEST(Contacts, TilesUnderAPressedButtonZone) {
  // A map of 10 x 8 tiles of 32 px.
  struct Case {
    const char* name;
    double x, y, w, h;
    std::vector<long long> tiles;
  };
  // Tile numbers start at 1 and run row by row, so column 2 of row 2 is 10 + 2 = 12. Positions and
  // sizes round to whole tiles: 47 / 32 = 1.47 becomes 1 and 50 / 32 = 1.56 becomes 2, which gives
  // tiles 12 and 13. A 10 px side rounds to 0 and covers nothing.
  const Case cases[] = {
      {"two tiles", 32, 32, 64, 32, {12, 13}},
      {"rounded to the nearest tile", 47, 40, 50, 30, {12, 13}},
      {"a block of four", 0, 0, 64, 64, {1, 2, 11, 12}},
      {"past the right edge stops at the edge", 256, 0, 128, 32, {9, 10}},
      {"left of the map stops at column 1", -64, 0, 96, 32, {1}},
      {"below the map stops at the last row", 0, 224, 32, 200, {71}},
      {"too small for a tile", 32, 32, 10, 10, {}},
      {"huge zone: the whole map at most", -1e12, -1e12, 1e13, 1e13, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tiles = buttonZoneTileIndices(c.x, c.y, c.w, c.h, 32, 32, 10, 8);
    // The huge row leaves its list empty because only the count is compared: 10 x 8 = 80 tiles,
    // however far the zone reaches.
    if (std::string(c.name).starts_with("huge")) {
      EXPECT_EQ(tiles.size(), 80u);
    } else {
      EXPECT_EQ(tiles, c.tiles);
    }
  }
  // A tile width of 0 must give an empty list, since no column can be worked out from it.
  EXPECT_TRUE(buttonZoneTileIndices(0, 0, 64, 64, 0, 32, 10, 8).empty());
}

TEST(Contacts, AICommands) {
  struct Case {
    const char* name;
    AIZoneCommands zone;
    AIObjectState object;
    AICommandResult result;
  };
  // Upward is negative y. Walking goes left unless vx is positive, and a walkSpeed of 0 is a
  // command to stop, unlike an absent one. Commands add up: walk 80 with jump 100 sets the
  // velocity to {-80, 0}, dropping the fall of 50, and then gives an impulse of -100. Fields a row
  // leaves out of its result are compared too, so an unexpected sprite or alpha change fails the
  // row.
  const Case cases[] = {
      {"walk 120 makes a standing GOBBLER walk left",
       {.walkSpeed = 120},
       {.velocity = {0, 5}, .vx = 0, .hasStandSprite = true, .isHidden = true, .enemyType = "GOBBLER"},
       {.setVelocity = Vec2{-120, 5}, .vx = 0, .standSprite = StandSprite::Remove, .alpha = 1}},
      {"reverse turns it right and mirrors it",
       {.doReverse = true},
       {.velocity = {-120, 5}, .vx = 0, .enemyType = "GOBBLER"},
       {.setVelocity = Vec2{120, 5}, .vx = 0, .xScale = -1}},
      {"walk 0 stops it with a fresh stand sprite",
       {.walkSpeed = 0},
       {.velocity = {120, 5}, .vx = 0, .enemyType = "GOBBLER"},
       {.setVelocity = Vec2{0, 5}, .vx = 0, .standSprite = StandSprite::Make, .alpha = 0}},
      {"walk 0 keeps an existing stand sprite",
       {.walkSpeed = 0},
       {.velocity = {0, 0}, .hasStandSprite = true, .enemyType = "SPEARMINT"},
       {.setVelocity = Vec2{0, 0}}},
      {"a moving block gets no stand sprite",
       {.walkSpeed = 0},
       {.velocity = {40, 0}},
       {.setVelocity = Vec2{0, 0}}},
      {"reverse with a positive vx",
       {.doReverse = true},
       {.velocity = {30, 0}, .vx = 1},
       {.setVelocity = Vec2{-30, 0}, .vx = -1, .xScale = 1}},
      {"walk after a positive vx goes right",
       {.walkSpeed = 50},
       {.velocity = {0, 0}, .vx = 1},
       {.setVelocity = Vec2{50, 0}, .vx = 1}},
      {"up speed",
       {.upSpeed = 30},
       {.velocity = {10, 80}},
       {.setVelocity = Vec2{10, -30}}},
      {"down speed only without up speed",
       {.upSpeed = 30, .downSpeed = 60},
       {.velocity = {10, 80}},
       {.setVelocity = Vec2{10, -30}}},
      {"jump cancels the fall first",
       {.jumpForce = 400},
       {.velocity = {10, 250}},
       {.setVelocity = Vec2{10, 0}, .impulse = Vec2{0, -400}}},
      {"walk then jump",
       {.walkSpeed = 80, .jumpForce = 100},
       {.velocity = {0, 50}},
       {.setVelocity = Vec2{-80, 0}, .impulse = Vec2{0, -100}}},
      {"an empty zone sets nothing", {}, {.velocity = {7, 7}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AICommandResult r = doAICommands(c.zone, c.object);
    EXPECT_EQ(r.setVelocity, c.result.setVelocity);
    EXPECT_EQ(r.impulse, c.result.impulse);
    EXPECT_EQ(r.vx, c.result.vx);
    EXPECT_EQ(r.xScale, c.result.xScale);
    EXPECT_EQ(r.standSprite, c.result.standSprite);
    EXPECT_EQ(r.alpha, c.result.alpha);
  }
}

TEST(Contacts, LandingSoundsAreRateLimited) {
  // The gap must be more than 400 ms: 401 passes and exactly 400 does not.
  EXPECT_TRUE(landingSoundDue(4, 1401, 1000));
  EXPECT_FALSE(landingSoundDue(4, 1400, 1000));
  EXPECT_FALSE(landingSoundDue(4.5, 99999, 0));  // never while settling
}

}  // namespace
