#pragma once
// The vocabulary of a level file: every object kind, every property the
// build reads (of the map, of its objects, of its tiles) and the family each
// one belongs to when an author asks what a level uses. glorp-census counts
// levels by it, the author's guide is laid out by its sections, and a test
// keeps it complete: a property name the build reads that is missing here
// fails it.

#include <span>
#include <string_view>
#include <vector>

namespace glorp::level {

struct VocabularyEntry {
  // "map", "layer", "tile", "any object" (read by the loader on every object),
  // or an object kind of the "Physics" layer ("Player" and "Camera" stand for
  // the objects named Player<n> and Camera, Camera<n>).
  std::string_view kind;
  // The property as the map editor shows it; empty for the kind itself.
  // "glorp<n>" stands for glorp1 to glorp9.
  std::string_view property;
  // A value that makes a family of its own (compared without letter case, or
  // as numbers; "<0", ">=10" and "4-9" are ranges of numbers); empty: any
  // other value.
  std::string_view value;
  // What the census counts.
  std::string_view family;
  // The section of the author's guide (assets/levelobjects/README.md).
  std::string_view section;
};

std::span<const VocabularyEntry> levelVocabulary();

// The entries that a property of that kind with that value belongs to: the
// entries whose value matches it, or, when none does, the entry for any other
// value. Empty when the vocabulary does not know the property.
std::vector<const VocabularyEntry*> vocabularyFor(std::string_view kind, std::string_view property,
                                                 std::string_view value);

// The map editor's own attributes (id, name, x, width, gid ...), which the
// loader keeps beside the properties but which are no properties.
bool isEditorAttribute(std::string_view name);

// Whether any kind lists the property name.
bool vocabularyKnows(std::string_view property);

// A family that no built-in level uses on purpose, with the reason. Every
// other family is used by at least one built-in level (the census test).
struct UnusedFamily {
  std::string_view family;
  std::string_view reason;
};

std::span<const UnusedFamily> familiesLeftUnused();

}  // namespace glorp::level
