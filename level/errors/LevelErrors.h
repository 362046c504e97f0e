#pragma once
// The level error catalogue: every error type the level build can raise, the
// message the level-error screen shows for it, and the text forms its
// parameters take. Pure functions over values; no scene, no flags.

#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/Value.h"

namespace glorp::level {

// Our own type for a level whose file is missing, unreadable or not a map
// (a: the file name), with a catalogue message of its own.
inline constexpr const char* kBadLevelFile = "bad_levelFile";

// --- Parameter forms. Numbers print in their shortest form (at most 14
// significant digits): 320 as "320", 12.5 as "12.5".

// A map object's position: "320x480".
std::string positionText(double x, double y);
// A polygon vertex: "320:480".
std::string pointText(double x, double y);
// A size in px or tiles: "960x640".
std::string sizeText(double width, double height);
// A list of allowed sprite sets, each name preceded by one blank:
// {"a", "b"} gives " a b".
std::string spriteSetListText(const std::vector<std::string>& names);

// How a parameter reads inside a message: a text as it is, a number in its
// shortest form, anything else (a boolean, a list, a record) as compact JSON.
// Null (an absent parameter) reads as the empty text.
std::string parameterText(const platform::Value& v);

// --- The catalogue.

// True when the type has a message of its own (false for unknown types and
// for the two types that show the general text).
bool hasCatalogueMessage(std::string_view type);
// Every type with a message of its own, in catalogue order.
std::vector<std::string> catalogueTypes();

// The text the level-error screen shows for a report: the type's message with
// its parameters put in, or the general text for a type without a message
// (which names the type and the parameters that are present, null being
// absent). Never fails, whatever the parameters hold.
std::string levelErrorMessage(std::string_view type, const platform::Value& a, const platform::Value& b);

// The text for a report raised in `world` (0: a community level). The
// catalogue speaks to a level's author; a built-in level's author is us, so
// in worlds 1-5 a missing level file or sprite file says instead that the
// game's own files are damaged, naming the file.
bool blamesTheGamesFiles(int world, std::string_view type);
std::string levelErrorMessageInWorld(int world, std::string_view type, const platform::Value& a,
                                     const platform::Value& b);

}  // namespace glorp::level
