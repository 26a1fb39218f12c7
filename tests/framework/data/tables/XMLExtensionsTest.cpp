// Reading XML documents: attributes in their default and reference forms, vectors, path
// selections and inner texts, on one small document.
#include "engine/base/Log.h"
#include "framework/data/tables/XMLExtensions.h"

#include <gtest/gtest.h>

#include <string>

namespace X = Kvo::XMLExtensions;
using Engine::Vector3;

namespace {

class XMLExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(document.load_string(R"(<level name="Museum" open="True" closed="nope" count=" 12 " big="3000000000"
                 scale="1.5" odd="1.5.2" at="1 2.5 -3" flat="4 5" spaced="1  2">
  <item id="1"><title>공룡 <b>알</b></title></item>
  <item id="2"><title>화석</title></item>
  <note>
     trimmed text   </note>
</level>)"));
        level = document.child("level");
    }
    pugi::xml_document document;
    pugi::xml_node level;
};

TEST_F(XMLExtensionsTest, AttributesAsTextsAndBooleans) {
    EXPECT_TRUE(X::HasAttribute(level, "name"));
    EXPECT_FALSE(X::HasAttribute(level, "Name")) << "names are matched exactly";
    EXPECT_EQ(X::GetAttr(level, "name"), "Museum");
    EXPECT_EQ(X::GetAttr(level, "missing"), "");
    std::string text = "kept";
    EXPECT_FALSE(X::GetAttr(level, "missing", &text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(X::GetAttr(level, "name", &text));
    EXPECT_EQ(text, "Museum");

    EXPECT_TRUE(X::GetAttrBool(level, "open"));
    EXPECT_TRUE(X::GetAttrBool(level, "missing", true));
    EXPECT_FALSE(X::GetAttrBool(level, "closed", true)) << "present but not a boolean: false, not the default";
    bool flag = true;
    EXPECT_FALSE(X::GetAttrBool(level, "missing", &flag));
    EXPECT_TRUE(flag) << "untouched";
    EXPECT_FALSE(X::GetAttrBool(level, "closed", &flag));
    EXPECT_FALSE(flag) << "set to the zero value";
    EXPECT_TRUE(X::GetAttrBool(level, "open", &flag));
    EXPECT_TRUE(flag);
}

TEST_F(XMLExtensionsTest, AttributesAsNumbers) {
    struct Case {
        const char* name;
        int asInt;          // default form, default 99
        bool intParsed;     // reference form, starting from 99
        int intResult;
        float asFloat;      // default form, default 99
        bool floatParsed;
        float floatResult;
    };
    const Case cases[] = {
        {"count", 12, true, 12, 12.0f, true, 12.0f},
        {"scale", 0, false, 0, 1.5f, true, 1.5f},
        {"big", 0, false, 0, 3e9f, true, 3e9f},  // past a 32-bit integer, not past a float
        {"odd", 0, false, 0, 0.0f, false, 0.0f},
        {"name", 0, false, 0, 0.0f, false, 0.0f},
        {"missing", 99, false, 99, 99.0f, false, 99.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X::GetAttrInt(level, c.name, 99), c.asInt) << c.name;
        EXPECT_FLOAT_EQ(X::GetAttrFloat(level, c.name, 99.0f), c.asFloat) << c.name;
        int i = 99;
        float f = 99;
        EXPECT_EQ(X::GetAttrInt(level, c.name, &i), c.intParsed) << c.name;
        EXPECT_EQ(i, c.intResult) << c.name;
        EXPECT_EQ(X::GetAttrFloat(level, c.name, &f), c.floatParsed) << c.name;
        EXPECT_FLOAT_EQ(f, c.floatResult) << c.name;
    }
}

TEST_F(XMLExtensionsTest, AttributesAsVectors) {
    const Vector3 fallback(7, 8, 9);
    EXPECT_EQ(X::GetAttrVector3(level, "at", fallback), Vector3(1, 2.5f, -3));
    EXPECT_EQ(X::GetAttrVector3(level, "flat", fallback), fallback) << "two numbers: the default stays";
    EXPECT_EQ(X::GetAttrVector3(level, "missing", fallback), fallback);
    EXPECT_EQ(X::GetAttrVector3(level, "missing"), Vector3(0, 0, 0));
    EXPECT_EQ(X::GetAttrVector3(level, "spaced"), Vector3(1, 0, 2));

    Vector3 v = fallback;
    EXPECT_FALSE(X::GetAttrVector3(level, "missing", &v));
    EXPECT_FALSE(X::GetAttrVector3(level, "flat", &v));
    EXPECT_EQ(v, fallback);
    EXPECT_TRUE(X::GetAttrVector3(level, "at", &v));
    EXPECT_EQ(v, Vector3(1, 2.5f, -3));
}

TEST_F(XMLExtensionsTest, ChildrenAndTextsByPath) {
    EXPECT_EQ(X::GetAttr(X::GetChild(level, "item"), "id"), "1");
    EXPECT_EQ(X::GetAttr(X::GetChild(level, "item[@id='2']"), "id"), "2");
    EXPECT_FALSE(X::GetChild(level, "shelf"));
    const auto items = X::GetChilds(level, "item");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(X::GetAttr(items[1], "id"), "2");
    EXPECT_EQ(X::GetChilds(document, "//title").size(), 2u);

    EXPECT_EQ(X::GetNodeValue(level, "item/title", "none"), "공룡 알") << "the text below, nested elements included";
    EXPECT_EQ(X::GetNodeValue(level, "item[@id='2']/title", "none"), "화석");
    EXPECT_EQ(X::GetNodeValue(level, "shelf", "none"), "none");
    EXPECT_EQ(X::GetNodeValue(level, "@name", "none"), "Museum");
    EXPECT_EQ(X::GetNodeValue(level.child("note")), "trimmed text");
    EXPECT_EQ(X::GetNodeValue(X::GetChild(level, "item")), "공룡 알") << "the first child's text";
    EXPECT_EQ(X::GetNodeValue(X::GetChild(level, "item/title/b")), "알");
    EXPECT_EQ(X::GetNodeValue(pugi::xml_node()), "");

    Engine::LogCapture log;
    EXPECT_FALSE(X::GetChild(level, "item[@id="));
    EXPECT_TRUE(X::GetChilds(level, "((").empty());
    EXPECT_EQ(X::GetNodeValue(level, "item[", "none"), "none");
    const auto errors = log.Lines(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].rfind("[XMLExtensions] the path \"item[@id=\" does not compile: ", 0), 0u) << errors[0];
}

TEST_F(XMLExtensionsTest, HexColoursAreNotReadHere) {
    for (const char* text : {"#FF0000", "00FF00", ""}) EXPECT_EQ(X::GetAttrHexColor(text), Engine::Color(0, 0, 0)) << text;
}

}  // namespace
