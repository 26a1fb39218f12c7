// The primitive encodings of KBinaryReader / KBinaryWriter and the Decimal text.
#include "framework/data/serialization/Decimal.h"
#include "framework/data/serialization/KBinaryReader.h"
#include "framework/data/serialization/KBinaryWriter.h"
#include "framework/data/serialization/KSerializationError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using Kvo::Decimal;
using Kvo::KBinaryReader;
using Kvo::KBinaryWriter;

namespace {

template <typename F>
std::vector<std::uint8_t> Bytes(F write) {
    std::vector<std::uint8_t> out;
    KBinaryWriter writer(out);
    write(writer);
    return out;
}

std::vector<std::uint8_t> V(std::initializer_list<int> bytes) {
    std::vector<std::uint8_t> out;
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

}  // namespace

TEST(BinaryEncodingTest, NumbersAreLittleEndianAndReadBack) {
    const auto bytes = Bytes([](KBinaryWriter& w) {
        w.Write(true);
        w.Write(std::uint8_t{0xFE});
        w.Write(std::int8_t{-2});
        w.Write(std::int16_t{-2});
        w.Write(std::uint16_t{0x1234});
        w.Write(std::int32_t{-123456789});
        w.Write(std::uint32_t{0xDEADBEEF});
        w.Write(std::int64_t{std::numeric_limits<std::int64_t>::min()});
        w.Write(std::uint64_t{0x0102030405060708ull});
        w.Write(1.5f);
        w.Write(-0.1);
    });
    EXPECT_EQ(bytes.size(), 1u + 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 5, bytes.begin() + 7), V({0x34, 0x12}));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 23, bytes.begin() + 31), V({8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 31, bytes.begin() + 35), V({0, 0, 0xC0, 0x3F}));

    KBinaryReader r(bytes);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadByte(), 0xFE);
    EXPECT_EQ(r.ReadSByte(), -2);
    EXPECT_EQ(r.ReadInt16(), -2);
    EXPECT_EQ(r.ReadUInt16(), 0x1234);
    EXPECT_EQ(r.ReadInt32(), -123456789);
    EXPECT_EQ(r.ReadUInt32(), 0xDEADBEEF);
    EXPECT_EQ(r.ReadInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(r.ReadUInt64(), 0x0102030405060708ull);
    EXPECT_EQ(r.ReadSingle(), 1.5f);
    EXPECT_EQ(r.ReadDouble(), -0.1);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(BinaryEncodingTest, StringLengthIsSevenBitGroups) {
    struct Case {
        std::size_t length;
        std::vector<std::uint8_t> prefix;
    };
    const Case cases[] = {
        {0, V({0x00})}, {127, V({0x7F})}, {128, V({0x80, 0x01})}, {200, V({0xC8, 0x01})}, {16384, V({0x80, 0x80, 0x01})},
    };
    for (const auto& c : cases) {
        const std::string text(c.length, 'x');
        const auto bytes = Bytes([&](KBinaryWriter& w) { w.Write(text); });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
        KBinaryReader r(bytes);
        EXPECT_EQ(r.ReadString(), text);
    }
    // A sixth group, or high bits in the fifth, cannot be a 32-bit length.
    for (const auto& bad : {V({0xFF, 0xFF, 0xFF, 0xFF, 0x10}), V({0x80, 0x80, 0x80, 0x80, 0x80, 0x01})}) {
        KBinaryReader r(bad);
        EXPECT_THROW(r.Read7BitEncodedUInt32(), Kvo::SerializationError);
    }
}

TEST(BinaryEncodingTest, CharactersAreTheirUtf8Form) {
    struct Case {
        char16_t unit;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {{u'A', V({0x41})}, {u'\u00E9', V({0xC3, 0xA9})}, {u'\uAC00', V({0xEA, 0xB0, 0x80})}, {u'\uFFFF', V({0xEF, 0xBF, 0xBF})}};
    for (const auto& c : cases) {
        EXPECT_EQ(Bytes([&](KBinaryWriter& w) { w.Write(c.unit); }), c.bytes);
        KBinaryReader r(c.bytes);
        EXPECT_EQ(r.ReadChar(), c.unit);
    }
    // A lone surrogate has no UTF-8 form; writing a replacement would read back as another character.
    for (char16_t lone : {u'\xD800', u'\xDBFF', u'\xDC00', u'\xDFFF'}) {
        std::vector<std::uint8_t> out;
        KBinaryWriter w(out);
        EXPECT_THROW(w.Write(lone), Kvo::SerializationError);
        EXPECT_TRUE(out.empty());
    }
    // Encoded surrogates, overlong forms, stray continuations and 4-byte forms are not one char.
    for (const auto& bad : {V({0xED, 0xA0, 0x80}), V({0xC0, 0x80}), V({0x80}), V({0xF0, 0x9F, 0x8D, 0x8E}), V({0xE0, 0x41, 0x41})}) {
        KBinaryReader r(bad);
        EXPECT_THROW(r.ReadChar(), Kvo::SerializationError);
    }
}

TEST(BinaryEncodingTest, InvalidUtf8InStringsIsReplacedOrRefusedWhenStrict) {
    const auto bytes = V({0x05, 'a', 0xFF, 0xED, 0xA0, 'b'});
    KBinaryReader lenient(bytes);
    EXPECT_EQ(lenient.ReadString(), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b");
    KBinaryReader strict(bytes);
    strict.SetStrictUtf8(true);
    try {
        strict.ReadString();
        FAIL() << "strict reader accepted invalid UTF-8";
    } catch (const Kvo::SerializationError& e) {
        EXPECT_EQ(e.Offset(), 2u);
    }
    const std::string korean = "사과 🍎";
    const auto encoded = Bytes([&](KBinaryWriter& w) { w.Write(korean); });
    KBinaryReader ok(encoded);
    ok.SetStrictUtf8(true);
    EXPECT_EQ(ok.ReadString(), korean);
}

TEST(BinaryEncodingTest, DecimalLayoutIsThreeWordsThenFlags) {
    const Decimal value = Decimal::Parse("-12.345");
    const auto bytes = Bytes([&](KBinaryWriter& w) { w.Write(value); });
    EXPECT_EQ(bytes, V({0x39, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x80}));
    KBinaryReader r(bytes);
    EXPECT_EQ(r.ReadDecimal(), value);
    // Scale above 28 or stray flag bits are not a decimal.
    for (const auto& bad : {V({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 29, 0}), V({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0})}) {
        KBinaryReader br(bad);
        EXPECT_THROW(br.ReadDecimal(), Kvo::SerializationError);
    }
}

TEST(BinaryEncodingTest, EndOfStreamIsTypedAndNamesTheOffset) {
    const auto bytes = V({1, 2, 3});
    KBinaryReader span(bytes);
    span.ReadByte();
    try {
        span.ReadInt32();
        FAIL();
    } catch (const Kvo::EndOfStreamError& e) {
        EXPECT_EQ(e.Offset(), 1u);
    }
    std::istringstream in(std::string("\x02\x00\x00", 3));
    KBinaryReader stream(in);
    EXPECT_EQ(stream.ReadInt16(), 2);
    EXPECT_THROW(stream.ReadInt16(), Kvo::EndOfStreamError);
    // A length prefix promising more than the input holds fails instead of allocating it.
    std::istringstream huge(std::string("\xFF\xFF\xFF\xFF\x07" "abc", 8));
    KBinaryReader hugeReader(huge);
    EXPECT_THROW(hugeReader.ReadString(), Kvo::EndOfStreamError);
    KBinaryReader exact(bytes);
    EXPECT_EQ(exact.ReadBytes(3), bytes);
    EXPECT_THROW(KBinaryReader(bytes).ReadBytes(4), Kvo::EndOfStreamError);
}

TEST(BinaryEncodingTest, StreamWriterAndReaderAgreeWithTheVectorForms) {
    std::ostringstream out;
    KBinaryWriter w(out);
    w.Write("한글");
    w.Write(std::int32_t{7});
    const auto vectorBytes = Bytes([](KBinaryWriter& v) {
        v.Write("한글");
        v.Write(std::int32_t{7});
    });
    const std::string text = out.str();
    EXPECT_EQ(std::vector<std::uint8_t>(text.begin(), text.end()), vectorBytes);
    std::istringstream in(text);
    KBinaryReader r(in);
    EXPECT_EQ(r.ReadString(), "한글");
    EXPECT_EQ(r.ReadInt32(), 7);
    EXPECT_EQ(r.Position(), text.size());
}

TEST(DecimalTest, TextRoundTripsKeepingScale) {
    const char* texts[] = {"0", "12.345", "-0.0001", "1.50", "79228162514264337593543950335",
                           "-79228162514264337593543950335", "0.0000000000000000000000000001"};
    for (const char* text : texts) EXPECT_EQ(Decimal::Parse(text).ToString(), text);
    EXPECT_EQ(Decimal::Parse("+7").ToString(), "7");
    EXPECT_EQ(Decimal::Parse("-0.00").ToString(), "0.00");
    EXPECT_EQ(Decimal::FromInt64(std::numeric_limits<std::int64_t>::min()).ToString(), "-9223372036854775808");
    const char* bad[] = {"", "-", ".", "1e5", "1.2.3", " 1", "79228162514264337593543950336",
                         "0.00000000000000000000000000001", "1,000"};
    for (const char* text : bad) EXPECT_FALSE(Decimal::TryParse(text).has_value()) << text;
    EXPECT_THROW(Decimal::Parse("x"), std::invalid_argument);
}
