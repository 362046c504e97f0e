/*
 * Tests two ways of reading XML: XmlElement, which builds a tree of owned elements, and
 * XmlDocument, whose XmlNode views read the parsed document. Both take an optional depth limit and
 * give an empty result for input they refuse, so each parse is checked before its root is used.
 */
#include "platform/codec/XmlElement.h"
#include "platform/codec/XmlView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::XmlElement;

// Attributes and children keep document order rather than being sorted, and entities in attribute
// values are decoded. The element's own text runs and CDATA sections are joined into one string,
// so "text" and " more" read as "text more".
TEST(CodecXml, ElementsAttributesAndTextInOrder) {
  auto root = XmlElement::parse(R"(<?xml version="1.0"?>
<map b="2" a="1"><x/>text<y k="&quot;v&#10;"/><![CDATA[ more]]><x n="2"/></map>)");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, "map");
  ASSERT_EQ(root->attributes.size(), 2u);
  EXPECT_EQ(root->attributes[0].first, "b");
  EXPECT_EQ(root->attributes[1].first, "a");
  ASSERT_EQ(root->children.size(), 3u);
  EXPECT_EQ(root->children[0].name, "x");
  EXPECT_EQ(root->children[1].name, "y");
  EXPECT_EQ(*root->children[1].attribute("k"), "\"v\n");
  EXPECT_EQ(root->children[2].attribute("n") ? *root->children[2].attribute("n") : "", "2");
  EXPECT_EQ(root->text, "text more");
  // With two children named x, child returns the first, as a pointer into the children vector.
  EXPECT_EQ(root->child("x"), &root->children[0]);
  EXPECT_EQ(root->attribute("zz"), nullptr);
}

TEST(CodecXml, ViewsReadTheDocumentInPlace) {
  auto doc = platform::XmlDocument::parse(R"(<map b="2" a="1"><x/>text<y k="&quot;v&#10;">one</y><![CDATA[ more]]><x n="2"/></map>)");
  ASSERT_TRUE(doc);
  platform::XmlNode root = doc->root();
  EXPECT_EQ(root.name(), "map");
  std::vector<std::string> attrs, children;
  for (platform::XmlAttribute a : root.attributes()) attrs.push_back(std::string(a.name()) + "=" + std::string(a.value()));
  for (platform::XmlNode c : root.children()) children.emplace_back(c.name());
  EXPECT_EQ(attrs, (std::vector<std::string>{"b=2", "a=1"}));
  EXPECT_EQ(children, (std::vector<std::string>{"x", "y", "x"}));
  // The text between x and y is passed over, because sibling steps go from element to element.
  platform::XmlNode y = root.firstChild().nextSibling();
  EXPECT_EQ(y.attribute("k"), std::optional<std::string_view>("\"v\n"));
  EXPECT_EQ(y.attribute("zz"), std::nullopt);
  EXPECT_FALSE(root.firstChild().hasAttributes());
  // Text in pieces is joined in the storage given; one piece is read in place.
  std::string storage;
  // The result may be a view into storage, so storage has to live as long as the text is used.
  // Text inside the child y is not part of the root's.
  EXPECT_EQ(root.text(storage), "text more");
  EXPECT_EQ(storage, "text more");
  std::string unused;
  EXPECT_EQ(y.text(unused), "one");
  EXPECT_TRUE(unused.empty());
  EXPECT_FALSE(platform::XmlDocument::parse("<a><a><a/></a></a>", 2));
}

TEST(CodecXml, BadInputAnswersNothing) {
  for (const char* text : {"", "no xml", "<a><b></a>", "<a", "<?xml version=\"1.0\"?>"})
    EXPECT_FALSE(XmlElement::parse(text)) << text;
}

// The limit counts nested elements with the root as level 1, so three nested elements pass at 3
// and fail at 2.
TEST(CodecXml, DeepNestingIsRefusedWithoutRecursion) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  EXPECT_FALSE(XmlElement::parse(deep));
  EXPECT_TRUE(XmlElement::parse("<a><a><a/></a></a>", 3));
  EXPECT_FALSE(XmlElement::parse("<a><a><a/></a></a>", 2));
  // Text, comments and instructions are no level of their own.
  EXPECT_TRUE(XmlElement::parse("<a><a>text<!--c--><?p x?><![CDATA[d]]></a>more</a>", 2));
  EXPECT_TRUE(XmlElement::parse("<a>text</a>", 1));
  EXPECT_FALSE(XmlElement::parse("<a>text<b/></a>", 1));
  EXPECT_FALSE(XmlElement::parse("<a/>", 0));
  // Siblings share a level: the deepest path is a, c, d, so 3 is enough although there are five
  // elements.
  EXPECT_TRUE(XmlElement::parse("<a><b/><c><d/></c><e/></a>", 3));
  EXPECT_FALSE(XmlElement::parse("<a><b/><c><d/></c><e/></a>", 2));
}
