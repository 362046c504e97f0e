// Every level error the display steps of the build (Sprites, Buttons and
// the zone-name cross-check) and the camera tour can raise, from a fixture
// level each, as the level-error screen shows it.

#include <string>

#include "level/rules/Phases.h"
#include "tests/level/display_fixture.h"

namespace glorp::level::test {
namespace {

// Feeds a table of faulty fixture levels through one parameterized test, which opens each level
// and compares the reported error type and the full text of the error screen with the row's. A row
// with tourMs at 0 expects the error as soon as the level is open. A positive tourMs first demands
// a build without errors, then lets game time pass until the error is raised. Both kinds must
// leave the scene in the stopped phase. The fixture's file name also supplies the test's name.
struct Case {
  // Must have the form display_<name>.tmx and be unique in the table, because the test's name is
  // cut out of it.
  const char* fixture;
  const char* type;
  // Compared in full, double spaces and quotation marks included, so a change of wording on the
  // screen needs the same change here.
  const char* message;
  // The tour's errors come after the build: this long after the scene is
  // entered (0: at the entry itself).
  int tourMs = 0;
};

// The colour rows part two checks: "#12345" has 6 characters and fails on length, while "#12G456"
// has the right 7 and fails on its G. "blue" gets the length message although its letters are not
// all hex digits, so length is tested first.
const Case kCases[] = {
    {"display_sprite_no_file.tmx", "bad_spriteFile_location",
     "You have an object at \"300x200\" with a spriteFile of \"\".  That sprite file does not exist in this app.  If "
     "you are this level's author, please refer to the documentation for the list of supported sprite files."},
    {"display_sprite_missing_file.tmx", "bad_spriteFile_location",
     "You have an object at \"300x200\" with a spriteFile of \"no_such_sprite\".  That sprite file does not exist in "
     "this app.  If you are this level's author, please refer to the documentation for the list of supported sprite "
     "files."},
    {"display_sprite_refused_file.tmx", "bad_spriteFile_location",
     "You have an object at \"300x200\" with a spriteFile of \"../sprites/puff\".  That sprite file does not exist in "
     "this app.  If you are this level's author, please refer to the documentation for the list of supported sprite "
     "files."},
    {"display_resizeable_missing.tmx", "bad_resizeableFile_location",
     "You have an object at \"300x200\" with a resizeableFile of \"no_such_picture\".  That resizeable file does not "
     "exist in this app.  If you are this level's author, please refer to the documentation for the list of "
     "supported resizeable files."},
    {"display_color_short.tmx", "bad_color_location",
     "You have an object at \"300x200\" with a color that is not in #RRGGBB format (7 characters long).  Instead, it "
     "is \"#12345\" (6 characters long)."},
    {"display_color_bad_hex.tmx", "bad_color_location",
     "You have an object at \"300x200\" with a color that is not in #RRGGBB format.  Instead, it is \"#12G456\"."},
    {"display_color_right_bad.tmx", "bad_colorRight_location",
     "You have an object at \"300x200\" with a colorRight that is not in #RRGGBB format (7 characters long).  "
     "Instead, it is \"blue\" (4 characters long)."},
    {"display_color_bottom_bad.tmx", "bad_colorBottom_location",
     "You have an object at \"300x200\" with a colorBottom that is not in #RRGGBB format.  Instead, it is "
     "\"#ZZ0000\"."},
    {"display_sprite_empty_zone.tmx", "empty_zoneName",
     "You have an object at 300x200 with an empty zoneName.  If you wish to link this object to a Button, it must "
     "have a non-empty zoneName.  Otherwise, do not use any zoneName properties."},
    {"display_button_no_spriteset.tmx", "Button_no_spriteSet",
     "The Button at 400x300 has no spriteSet property, but it needs one.  Valid spriteSets for Buttons are: "
     "red_button, snow_red_button, fan_button, invisible_button, cave_button, lantern_button, nozzle_button"},
    {"display_button_bad_spriteset.tmx", "Button_bad_spriteSet",
     "The Button at 400x300 has a spriteSet of \"blue_button\".  Valid spriteSets for Buttons are: red_button, "
     "snow_red_button, fan_button, invisible_button, cave_button, nozzle_button"},
    {"display_button_no_zonename.tmx", "Button_no_zoneName",
     "The Button at 400x300 needs to have a zoneName, so it can tell what ButtonZone(s) it triggers."},
    {"display_button_duplicate.tmx", "Button_duplicate_zoneName",
     "The Buttons at 400x300 and 600x300 have the same zoneName.  They would both trigger the same zone(s).  This "
     "app is optimized for simpler puzzles than that."},
    {"display_button_unused.tmx", "Button_unused_zoneName",
     "The Button at 600x300 has a zoneName of \"door\", but no ButtonZone uses this zoneName."},
    {"display_buttonzone_unused_no_button.tmx", "ButtonZone_unused_zoneName",
     "The ButtonZone at 800x200 has a zoneName of \"gate\", but no Button triggers this zoneName."},
    // The zone name no Button presses belongs to a Sprite: its position is its centre.
    {"display_buttonzone_unused.tmx", "ButtonZone_unused_zoneName",
     "The ButtonZone at 332x232 has a zoneName of \"door\", but no Button triggers this zoneName."},
    {"display_button_blank_until.tmx", "Button_blank_untilHitSound",
     "You have a Button at 400x300 with an empty untilHitSound.  If you do not wish to use an untilHitSound, omit "
     "the property."},
    {"display_button_bad_until.tmx", "Button_bad_untilHitSound",
     "You have a Button at 400x300 with an untilHitSound of \"fan-down\".  That sound name is unknown to this app.  "
     "Is it typoed?"},
    {"display_button_bad_hit.tmx", "Button_bad_hitSound",
     "You have a Button at 400x300 with a hitSound that is unknown to this app.  To use the default, omit the "
     "hitSound property."},
    // A stop with a next one names its clamped position; the last stop its own.
    {"display_camera_bad_first_delay.tmx", "camera_needs_numeric_delay",
     "One of your Camera objects, at 480x320, has a delay property of slow.  This needs to be a number.  If you do "
     "not wish to use this property, leave it out."},
    {"display_camera_bad_last_delay.tmx", "camera_needs_numeric_delay",
     "One of your Camera objects, at 1400x700, has a delay property of slow.  This needs to be a number.  If you do "
     "not wish to use this property, leave it out.",
     200},
};

class DisplayErrors : public DisplayLevel, public ::testing::WithParamInterface<Case> {};

TEST_P(DisplayErrors, TheScreenShowsTheCatalogueMessage) {
  const Case& c = GetParam();
  // True says only that the level could be opened: rows with a tourMs of 0 pass this line with
  // their error already reported.
  ASSERT_TRUE(open(c.fixture));
  if (c.tourMs > 0) {
    // Raised by the tour, after a build that succeeded.
    EXPECT_EQ(scene->gamePhase, rules::phase::built);
    // Without this check a build error of the same type would pass for the tour's own; a bad delay
    // on the first stop reports the same type at entry.
    EXPECT_FALSE(scene->errorReported());
    // With a tourMs of 200 this runs 170 ms and the next step goes on to 270, so the error must
    // fall between the two. A tourMs of 30 or less would leave no time to run here.
    runMs(c.tourMs - 30);
    EXPECT_FALSE(scene->errorReported()) << "the stops before it are shown first";
    runMs(100);
  }
  // Both kinds of row meet here, so an error of the tour has to end the level just as a build
  // error does.
  EXPECT_EQ(scene->errors.reportedType(), c.type);
  EXPECT_EQ(scene->gamePhase, rules::phase::stopped);
  EXPECT_EQ(screenMessage(), c.message);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique, hence the cut that drops the dot of the file name.
INSTANTIATE_TEST_SUITE_P(Fixtures, DisplayErrors, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.fixture;
  // The 12 is the 8 characters of the prefix plus the 4 of the suffix:
  // "display_sprite_no_file.tmx" has 26, so 14 are kept from index 8, giving "sprite_no_file".
  name = name.substr(8, name.size() - 12);  // display_<name>.tmx
  return name;
});

}  // namespace
}  // namespace glorp::level::test
