// The XML DOM: building, reading, parsing errors and file round trips.
#include "platform/xmldom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Exercises the DOM through XmlElement handles, which test false when they refer to nothing. Trees
// are built from the root down, because each child is appended through its parent's handle, and
// are then checked directly or after a trip through text or a file. Failures show up as false
// results or null handles, so the tests assert on those.
TEST(XmlDom, BuildSerialiseAndParseBack) {
  XmlDocument doc;
  XmlElement root = doc.CreateDocumentElement("Doc");
  ASSERT_TRUE(root);
  XmlElement a = root.AppendChild("A");
  ASSERT_TRUE(a.SetAttribute("x", "1 & <2>"));
  ASSERT_TRUE(a.SetText("hello \"w\""));
  root.AppendChild("B");
  root.AppendChild("A").SetAttribute("n", "2");

  XmlDocument back;
  ASSERT_TRUE(back.LoadXml(doc.GetXml())) << back.GetParseError();
  XmlElement r = back.GetDocumentElement();
  EXPECT_EQ(r.GetName(), "Doc");
  EXPECT_EQ(r.GetChildCount(), 3);
  XmlElement a1 = r.GetFirstChild("A");
  std::string v;
  ASSERT_TRUE(a1.GetAttribute("x", v));
  EXPECT_EQ(v, "1 & <2>");
  EXPECT_EQ(a1.GetText(), "hello \"w\"");
  // The search by name passes over B, which sits between the two A elements.
  XmlElement a2 = a1.GetNextSibling("A");
  ASSERT_TRUE(a2);
  EXPECT_TRUE(a2.HasAttribute("n"));
  EXPECT_FALSE(a2.GetNextSibling("A"));
  EXPECT_EQ(a2.GetParent(), r);
  EXPECT_FALSE(r.GetFirstChild("Missing"));
}

TEST(XmlDom, MalformedTextFailsAndLeavesEmptyDocument) {
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml("<a><b/></a>"));
  // The earlier successful load matters: it proves that a failed parse discards the old tree, not
  // merely that a new document starts empty.
  EXPECT_FALSE(doc.LoadXml("<a><b></a>"));
  EXPECT_FALSE(doc.GetParseError().empty());
  EXPECT_FALSE(doc.GetDocumentElement());
}

TEST(XmlDom, InvalidNamesAreRefusedAndNullHandlesAreSafe) {
  XmlDocument doc;
  XmlElement root = doc.CreateDocumentElement("R");
  EXPECT_FALSE(root.AppendChild("1bad"));
  EXPECT_FALSE(root.AppendChild("a b"));
  EXPECT_FALSE(root.SetAttribute("x=\"y", "v"));
  EXPECT_FALSE(doc.CreateDocumentElement(""));
  XmlElement none;
  // A non-empty starting value shows that a failed read leaves the output untouched.
  std::string v = "keep";
  EXPECT_FALSE(none.GetAttribute("a", v));
  EXPECT_EQ(v, "keep");
  EXPECT_FALSE(none.AppendChild("x"));
  EXPECT_EQ(none.GetText(), "");
}

TEST(XmlDom, RemoveChildAndAttribute) {
  XmlDocument doc;
  XmlElement root = doc.CreateDocumentElement("R");
  XmlElement c = root.AppendChild("C");
  root.SetAttribute("a", "1");
  EXPECT_TRUE(root.RemoveAttribute("a"));
  EXPECT_EQ(root.GetAttributeCount(), 0);
  EXPECT_TRUE(root.RemoveChild(c));
  // RemoveChild also resets the handle passed to it, so c no longer refers to the removed element.
  EXPECT_TRUE(c.IsNull());
  EXPECT_FALSE(root.HasContent());
}

TEST(XmlDom, FileRoundTrip) {
  std::string path = ::testing::TempDir() + "xmldom_test.xml";
  {
    XmlDocument doc;
    doc.CreateDocumentElement("F").AppendChild("G").SetText("42");
    ASSERT_TRUE(doc.Save(path.c_str()));
  }
  // A fresh document ensures that the text checked below comes from the file.
  XmlDocument doc;
  ASSERT_TRUE(doc.Load(path.c_str()));
  EXPECT_EQ(doc.GetDocumentElement().GetFirstChild("G").GetText(), "42");
  std::remove(path.c_str());
  EXPECT_FALSE(doc.Load(path.c_str()));
}

}  // namespace
