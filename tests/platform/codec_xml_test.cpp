#include "platform/codec/XmlElement.h"

#include <gtest/gtest.h>

#include <string>

using platform::XmlElement;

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
  EXPECT_EQ(root->child("x"), &root->children[0]);
  EXPECT_EQ(root->attribute("zz"), nullptr);
}

TEST(CodecXml, BadInputAnswersNothing) {
  for (const char* text : {"", "no xml", "<a><b></a>", "<a", "<?xml version=\"1.0\"?>"})
    EXPECT_FALSE(XmlElement::parse(text)) << text;
}

TEST(CodecXml, DeepNestingIsRefusedWithoutRecursion) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  EXPECT_FALSE(XmlElement::parse(deep));
  EXPECT_TRUE(XmlElement::parse("<a><a><a/></a></a>", 3));
  EXPECT_FALSE(XmlElement::parse("<a><a><a/></a></a>", 2));
}
