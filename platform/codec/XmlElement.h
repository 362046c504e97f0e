#pragma once
// One element of a parsed XML document, as plain data: its name, its
// attributes in document order, its child elements in document order and its
// text content. Parsing never throws; bad input answers nothing.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<XmlElement> children;
  // The element's own character data (text and CDATA), concatenated.
  std::string text;

  // The first attribute of that name, or null. Valid while the element lives.
  const std::string* attribute(std::string_view attrName) const;
  // The first child element of that name, or null.
  const XmlElement* child(std::string_view childName) const;

  // The root element of an XML document, or nothing when the text is not
  // well-formed, has no element or nests deeper than maxDepth elements.
  static std::optional<XmlElement> parse(std::string_view xml, int maxDepth = 256);
};

}  // namespace platform
