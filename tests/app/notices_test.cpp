// What the player is told when progress cannot be read or saved, when the
// game's files are missing, and when another game holds the saved progress.

#include <gtest/gtest.h>

#include <fstream>

#include "app/Settings.h"
#include "game_fixture.h"
#include "platform/services/ScriptedAlert.h"
#include "platform/storage/DocumentsLock.h"

namespace glorp::test {
namespace {

// Tests with faults prepare them in the fixture's private documents folder, before or after
// start(), then read what the services' scripted alert recorded. alertMessages copies the message
// texts in the order shown, and needs a started fixture because it goes through the services.
// Since start() replaces the services, the texts belong to the current run and not to an earlier
// one.
std::vector<std::string> alertMessages(GameFixture& g) {
  std::vector<std::string> out;
  for (const auto& a : g.services->scriptedAlert()->shown()) out.push_back(a.message);
  return out;
}

TEST(Notices, AHealthyStartTellsNothing) {
  GameFixture g;
  g.start();
  ASSERT_NE(g.services->scriptedAlert(), nullptr) << "headless runs record alerts";
  EXPECT_TRUE(alertMessages(g).empty());
  EXPECT_EQ(g.services->startFailure, StartFailure::None);
}

TEST(Notices, AnUnreadableBoxIsToldOnceWithItsPath) {
  GameFixture g;
  { std::ofstream(g.docs.path() / "settings.db") << "not a database"; }
  // The bad file is written first because start-up opens the box. The inner braces destroy the
  // stream, which flushes and closes the file before the game reads it.
  g.start();
  auto shown = alertMessages(g);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find((g.docs.path() / "settings.db").string()), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("starts afresh"), std::string::npos);
  EXPECT_EQ(g.services->scriptedAlert()->shown()[0].buttons, std::vector<std::string>{"OK"});
}

TEST(Notices, FailedSavesAreToldOnceAndTheGameGoesOn) {
  GameFixture g;
  g.start();
  // The box's file becomes a folder: no save can replace it.
  std::filesystem::remove(g.docs.path() / "settings.db");
  // This comes after start(), so the box has already opened normally and the fault strikes saving
  // alone.
  std::filesystem::create_directory(g.docs.path() / "settings.db");
  storeSettings("inventory_coin", 5);
  saveSettings();
  saveSettings();
  auto shown = alertMessages(g);
  ASSERT_EQ(shown.size(), 1u) << "told the first time only";
  EXPECT_NE(shown[0].find("could not be saved to " + (g.docs.path() / "settings.db").string()), std::string::npos)
      << shown[0];
  EXPECT_EQ(retrieveSettings("inventory_coin"), platform::Value(5)) << "what is in memory stays";
  // On a new folder start-up saves once for the sound keys, and the two calls above add two: 1 + 2
  // = 3. The trace counts attempts, so failed ones are included.
  EXPECT_EQ(g.count("save"), 3) << "every save is still traced";
}

TEST(Notices, AMissingAssetsFolderIsToldAndTheGameGoesOn) {
  GameFixture g;
  // The path lies inside the scratch folder, where nothing creates it, so it is sure to be absent.
  g.start({.resourceRoot = g.docs.path() / "no-assets-here"});
  auto shown = alertMessages(g);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("no-assets-here"), std::string::npos) << shown[0];
  EXPECT_EQ(g.services->startFailure, StartFailure::None);
}

TEST(Notices, ASecondGameOnTheSameProgressIsToldAndStops) {
  GameFixture g;
  // The lock is taken before start() and held in this same process, standing in for another
  // running game.
  auto other = platform::DocumentsLock::acquire(g.docs.path());
  ASSERT_TRUE(other.has_value());
  g.start();
  EXPECT_EQ(g.services->startFailure, StartFailure::DocumentsInUse);
  EXPECT_TRUE(g.services->documentsInUse());
  auto shown = alertMessages(g);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("already running"), std::string::npos) << shown[0];
  EXPECT_FALSE(g.services->settings().isOpen()) << "nothing of the other game's box is read or written";

  // Resetting the optional destroys the lock. The following start() first stops the refused run,
  // then tries the same folder again.
  other.reset();
  g.start();
  EXPECT_EQ(g.services->startFailure, StartFailure::None) << "free again once the other game is gone";
}

}  // namespace
}  // namespace glorp::test
