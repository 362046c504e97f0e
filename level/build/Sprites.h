#pragma once
// Sprite sets and the creature's sprites: loading a set from its frame file,
// the creature's sprite and body swaps, its outfit, the creatures standing
// on deck, and the powerup bar's one-character counts.

#include <optional>
#include <string>

namespace glorp::level {

struct LevelScene;

// Loads "sprites/<fileName>.xml" with "sprites/<fileName>.png" as the sprite
// set of key (variant "fast": 500 ms a cycle; "backward": frames reversed;
// anything else: plain, 1000 ms). A sheet already kept under key is disposed
// first. A missing or unreadable frame file reports bad_spriteFile (a: the
// file name), loads nothing and answers false.
bool loadSprite(LevelScene& scene, const std::string& key, const std::string& fileName,
                const std::string& variant = "");

// The creature's sprite and body swap (acts only while `player` is set).
void switchPlayerSprite(LevelScene& scene, const std::string& key, std::optional<std::string> nextKey,
                        bool makeStatic);
void switchPlayerSpriteRoll(LevelScene& scene);
void switchPlayerSpriteRollBack(LevelScene& scene);
void switchPlayerSpriteSparkle(LevelScene& scene);
void switchPlayerSpriteSkull(LevelScene& scene);
void switchPlayerSpritePuff(LevelScene& scene);
// The outfit sprites of `glorpName`; false after a bad_spriteFile report.
bool loadPlayerSprites(LevelScene& scene);
// Stands the creatures still to toss on their start points, then shows the
// powerup bar and the starting buttons.
void showOnDeckGlorpies(LevelScene& scene);
// The powerup bar's one-character count: "0" for none, "+" above 9, "-" below 0.
std::string oneDigitDisplay(std::optional<int> count);

}  // namespace glorp::level
