// The "key=value" store: file texts to entries, saving, and the typed getters' zero
// values and format errors.
#include "framework/data/files/SimpleDictionary.h"

#include "FilesTestSupport.h"
#include "framework/base/KFormat.h"
#include "framework/data/files/KFile.h"

#include <gtest/gtest.h>

#include <system_error>
#include <utility>
#include <vector>

using Kvo::KFile;
using Kvo::SimpleDictionary;
using Entries = std::vector<std::pair<std::string, std::string>>;

namespace {

Entries EntriesOf(const SimpleDictionary& d) {
    Entries out;
    for (std::size_t i = 0; i < d.keys.size(); ++i) out.emplace_back(d.keys[i], d.values[i]);
    return out;
}

SimpleDictionary With(std::initializer_list<std::pair<const char*, const char*>> entries) {
    SimpleDictionary d;
    for (const auto& [k, v] : entries) d.Set(k, v);
    return d;
}

class SimpleDictionaryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        _savedDataPath = KFile::DataPath();
        KFile::SetDataPath(_folder.Path().string());
    }
    void TearDown() override { KFile::SetDataPath(_savedDataPath); }

    FilesTest::TempFolder _folder;
    std::string _savedDataPath;
};

}  // namespace

TEST_F(SimpleDictionaryFiles, LoadTurnsLinesIntoEntries) {
    struct Case {
        const char* name;
        std::string text;
        Entries entries;
    };
    const Case cases[] = {
        {"plain lines", "a=1\nb=2\n", {{"a", "1"}, {"b", "2"}}},
        {"further '=' belong to the value", "x=y=z\n", {{"x", "y=z"}}},
        {"a repeated key keeps its first place and its last value", "k=1\nj=2\nk=3\n", {{"k", "3"}, {"j", "2"}}},
        {"lines without '=' or starting with it are skipped", "noequals\n=v\n\nk=v\n", {{"k", "v"}}},
        {"an empty value", "k=\n", {{"k", ""}}},
        {"white space is kept", " k = v \n", {{" k ", " v "}}},
        {"CRLF, a lone CR and no end on the last line", "a=1\r\nb=2\rc=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"a byte-order mark is not part of the first key", "\xEF\xBB\xBF" "a=1\n", {{"a", "1"}}},
        {"Korean keys and values", "이름=사과\n색=빨강\n", {{"이름", "사과"}, {"색", "빨강"}}},
        {"keys are case-sensitive", "a=1\nA=2\n", {{"a", "1"}, {"A", "2"}}},
        {"an empty file", "", {}},
    };
    for (const auto& c : cases) {
        const std::string path = _folder / "in.txt";
        FilesTest::Put(path, c.text);
        SimpleDictionary d = With({{"old", "entry"}});
        d.Load(path);
        EXPECT_EQ(EntriesOf(d), c.entries) << c.name;
        EXPECT_EQ(d.Count(), static_cast<int>(c.entries.size())) << c.name;
    }
}

TEST_F(SimpleDictionaryFiles, LoadOfAnUnreadablePathLeavesAnEmptyStore) {
    const std::string paths[] = {_folder / "missing.txt", _folder.Path().string(), ""};
    for (const auto& path : paths) {
        SimpleDictionary d = With({{"old", "entry"}});
        d.Load(path);
        EXPECT_EQ(d.Count(), 0) << path;
        EXPECT_EQ(d.Get("old"), "") << path;
    }
}

TEST_F(SimpleDictionaryFiles, SaveWritesOneLinePerEntryInListOrderUnderTheDataFolder) {
    SimpleDictionary d;
    d.Set("a", "1");
    d.Set("b", "2");
    d.Set("a", "3");
    d.Save("store.txt");
    EXPECT_EQ(FilesTest::Slurp(_folder / "store.txt"), "a=3\nb=2\n");

    // What Save writes, Load reads back (Load takes the path as it is).
    d.Set("x", "y=z");
    d.Set("이름", "");
    d.Save("store.txt");
    SimpleDictionary back;
    back.Load(_folder / "store.txt");
    EXPECT_EQ(EntriesOf(back), EntriesOf(d));
}

TEST_F(SimpleDictionaryFiles, SaveIntoAMissingFolderThrows) {
    SimpleDictionary d = With({{"a", "1"}});
    try {
        d.Save("no-such-folder/store.txt");
        FAIL() << "Save into a missing folder did not throw";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
}

TEST(SimpleDictionary, SetGetRemoveWorkOnTheFirstEntryOfAKey) {
    SimpleDictionary d;
    EXPECT_EQ(d.Get("a"), "");
    d.Set("a", "1");
    d.Set("b", "2");
    EXPECT_EQ(d.Get("a"), "1");
    EXPECT_EQ(d.Get("A"), "");
    // A duplicate added by hand: Get, Set and Remove see only the first one.
    d.keys.push_back("a");
    d.values.push_back("dup");
    d.Set("a", "first");
    EXPECT_EQ(EntriesOf(d), (Entries{{"a", "first"}, {"b", "2"}, {"a", "dup"}}));
    d.Remove("a");
    EXPECT_EQ(EntriesOf(d), (Entries{{"b", "2"}, {"a", "dup"}}));
    EXPECT_EQ(d.Get("a"), "dup");
    d.Remove("missing");
    EXPECT_EQ(d.Count(), 2);
}

TEST(SimpleDictionary, ListsOutOfStepReadAsEmptyValues) {
    SimpleDictionary d;
    d.keys = {"a", "b"};
    d.values = {"1"};
    EXPECT_EQ(d.Get("b"), "");
    d.Remove("b");
    d.Set("c", "3");
    EXPECT_EQ(EntriesOf(d), (Entries{{"a", "1"}, {"c", "3"}}));
}

TEST(SimpleDictionary, ScalarGettersGiveZeroValuesForTextThatDoesNotParse) {
    const SimpleDictionary d = With({{"int", " -7 "}, {"real", "1.0"}, {"big", "2147483648"}, {"word", "abc"},
                                     {"float", "1,000.5"}, {"exp", "2.5e2"}, {"T", "TRUE"}, {"f", " false "},
                                     {"yes", "yes"}, {"max", "2147483647"}});
    EXPECT_EQ(d.GetInt("int"), -7);
    EXPECT_EQ(d.GetInt("max"), 2147483647);
    EXPECT_EQ(d.GetInt("real"), 0);
    EXPECT_EQ(d.GetInt("big"), 0);
    EXPECT_EQ(d.GetInt("word"), 0);
    EXPECT_EQ(d.GetInt("missing"), 0);
    EXPECT_FLOAT_EQ(d.GetFloat("float"), 1000.5f);
    EXPECT_FLOAT_EQ(d.GetFloat("exp"), 250.0f);
    EXPECT_FLOAT_EQ(d.GetFloat("real"), 1.0f);
    EXPECT_EQ(d.GetFloat("word"), 0.0f);
    EXPECT_EQ(d.GetFloat("missing"), 0.0f);
    EXPECT_TRUE(d.GetBool("T"));
    EXPECT_FALSE(d.GetBool("f"));
    EXPECT_FALSE(d.GetBool("yes"));
    EXPECT_FALSE(d.GetBool("missing"));
}

TEST(SimpleDictionary, GetIntArrayReadsOneDigitAtEveryEvenCharacter) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"1,2,3", {1, 2, 3}},
        {"9", {9}},
        {"12", {1, 0}},              // even length: the last element stays 0
        {"1,2,3,", {1, 2, 3, 0}},
        {"a,5", {0, 5}},             // not a digit: 0
        {"-1", {0, 0}},
        {"", {0}},
        {"가,7", {0, 7}},             // characters, not bytes
        {"\xF0\x9F\x98\x80" "5", {0, 5}},  // an emoji is two UTF-16 units
    };
    for (const auto& c : cases) {
        const SimpleDictionary d = With({{"k", c.text}});
        const auto got = d.GetIntArray("k");
        EXPECT_EQ(std::vector<int>(got.begin(), got.end()), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(SimpleDictionary().GetIntArray("missing"), std::vector<std::int32_t>{0});
}

TEST(SimpleDictionary, GetFloatArrayCutsAtTheSeparatorAndRejectsPiecesThatAreNotNumbers) {
    const SimpleDictionary d = With({{"list", "1.5,2,-3"}, {"semi", "1;2.25"}, {"dot", "1·2"}, {"gap", "1,,2"},
                                     {"word", "1,x"}, {"tail", "1,"}, {"one", "4"}});
    EXPECT_EQ(d.GetFloatArray("list", U','), (std::vector<float>{1.5f, 2.0f, -3.0f}));
    EXPECT_EQ(d.GetFloatArray("semi", U';'), (std::vector<float>{1.0f, 2.25f}));
    EXPECT_EQ(d.GetFloatArray("dot", U'·'), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(d.GetFloatArray("one", U','), (std::vector<float>{4.0f}));
    // A missing key is one empty piece, which is not a number.
    for (const char* key : {"gap", "word", "tail", "missing"})
        EXPECT_THROW(d.GetFloatArray(key, U','), Kvo::FormatError) << key;
}

TEST(SimpleDictionary, GetIntArrayWithASeparatorParsesEveryPiece) {
    struct Case {
        const char* text;
        const char* compare;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"1,2,3", ",", {1, 2, 3}},
        {",5,", ",", {0, 5, 0}},      // empty pieces stay 0
        {"", ",", {0}},
        {"-4|+7| 8 ", "|", {-4, 7, 8}},
        {"2147483647", ",", {2147483647}},
        {"1가2", "가", {1, 2}},
        {"7", "", {7}},               // no one-character separator: one piece
    };
    for (const auto& c : cases) {
        const SimpleDictionary d = With({{"k", c.text}});
        const auto got = d.GetIntArray("k", c.compare);
        EXPECT_EQ(std::vector<int>(got.begin(), got.end()), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(SimpleDictionary().GetIntArray("missing", ","), std::vector<std::int32_t>{0});

    const std::pair<const char*, const char*> bad[] = {
        {"1,-", ","}, {"1,a", ","}, {"1.5", ","}, {"2147483648", ","}, {"1, ", ","}, {"1,2", ""}, {"1,2", ",,"},
    };
    for (const auto& [text, compare] : bad) {
        const SimpleDictionary d = With({{"k", text}});
        EXPECT_THROW(d.GetIntArray("k", compare), Kvo::FormatError) << text << " cut at [" << compare << ']';
    }
}
