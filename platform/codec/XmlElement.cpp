/*
 * Copies a parsed document into a tree of structs that own their strings, so the result outlives
 * the parser's document. Syntax and depth are checked before the copy starts. Lookups scan in
 * document order and return pointers into the element itself.
 */
#include "platform/codec/XmlElement.h"

#include "platform/codec/XmlView.h"

#include <vector>

namespace platform {

const std::string* XmlElement::attribute(std::string_view attrName) const {
  for (const auto& [k, v] : attributes)
    if (k == attrName) return &v;
  return nullptr;
}

const XmlElement* XmlElement::child(std::string_view childName) const {
  for (const auto& c : children)
    if (c.name == childName) return &c;
  return nullptr;
}

namespace {

// Copies node into out; children are walked with an explicit stack so deep
// documents cannot exhaust the call stack.
void convert(XmlNode root, XmlElement& out) {
  std::vector<std::pair<XmlNode, XmlElement*>> stack{{root, &out}};
  while (!stack.empty()) {
    auto [node, element] = stack.back();
    stack.pop_back();
    XmlElement& e = *element;
    e.name = node.name();
    for (XmlAttribute a : node.attributes()) e.attributes.emplace_back(a.name(), a.value());
    // Backs the view text() returns when there are several pieces, so it must live until the copy
    // into e.text.
    std::string joined;
    e.text = node.text(joined);
    size_t elementCount = 0;
    // Counted first so children is sized once: the stack points at its entries, and later growth
    // could leave those pointers dangling.
    for (XmlNode c = node.firstChild(); c; c = c.nextSibling()) ++elementCount;
    e.children.resize(elementCount);
    size_t i = 0;
    for (XmlNode c : node.children()) stack.emplace_back(c, &e.children[i++]);
  }
}

}  // namespace

std::optional<XmlElement> XmlElement::parse(std::string_view xml, int maxDepth) {
  auto doc = XmlDocument::parse(xml, maxDepth);
  if (!doc) return std::nullopt;
  XmlElement out;
  convert(doc->root(), out);
  return out;
}

}  // namespace platform
