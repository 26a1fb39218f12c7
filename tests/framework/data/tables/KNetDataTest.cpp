// The base of transferable records: its id, its copies and its empty binary hooks.
#include "framework/data/serialization/KBinaryReader.h"
#include "framework/data/serialization/KBinaryWriter.h"
#include "framework/data/tables/KNetData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NetDataTest {

struct Payload {
    int value = 0;
};

class SharedRecord : public Kvo::KNetData {
public:
    std::string Text;
    std::shared_ptr<Payload> Shared;
};

// Never registered: a copy made through the registry would lose its fields.
class UnregisteredRecord : public SharedRecord {
public:
    int Extra = 0;
};

TAMARISK_REFLECT_CLASS(SharedRecord, "Tests.NetData.SharedRecord") {
    type.Base<Kvo::KNetData>().Field("Text", &SharedRecord::Text);
}

namespace {

TEST(KNetData, GuidStartsAtZeroAndIsAProperty) {
    SharedRecord record;
    EXPECT_EQ(record.Guid(), 0);
    const Engine::PropertyInfo* guid = Engine::TypeOf<Kvo::KNetData>().FindProperty("Guid");
    ASSERT_NE(guid, nullptr);
    guid->Set(static_cast<Kvo::KNetData*>(&record), Engine::Value(std::int64_t{-9}));
    EXPECT_EQ(record.Guid(), -9);
    EXPECT_EQ(Engine::TypeRegistry::Find("Kvo.KNetData"), &Engine::TypeOf<Kvo::KNetData>());
    EXPECT_TRUE(std::has_virtual_destructor_v<Kvo::KNetData>);
}

TEST(KNetData, CloneIsShallow) {
    SharedRecord original;
    original.SetGuid(1234567890123LL);
    original.Text = "원본";
    original.Shared = std::make_shared<Payload>();
    const std::shared_ptr<SharedRecord> copy = original.CloneAs<SharedRecord>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Guid(), 1234567890123LL);
    EXPECT_EQ(copy->Text, "원본");
    EXPECT_EQ(copy->Shared, original.Shared);  // referenced objects are shared, not copied
    copy->Text = "사본";
    EXPECT_EQ(original.Text, "원본");
}

TEST(KNetData, CloneRefusesAClassTheRegistryDoesNotKnow) {
    UnregisteredRecord record;
    EXPECT_THROW(record.Clone(), Engine::ReflectionError);
}

TEST(KNetData, BinaryHooksDoNothingInTheBase) {
    SharedRecord record;
    record.Text = "x";
    std::vector<std::uint8_t> bytes;
    Kvo::KBinaryWriter writer(bytes);
    record.Write(writer);
    EXPECT_TRUE(bytes.empty());
    const std::uint8_t input[] = {1, 2, 3};
    Kvo::KBinaryReader reader{std::span<const std::uint8_t>(input)};
    record.Read(reader);
    EXPECT_EQ(reader.Position(), 0u);
    EXPECT_EQ(record.Text, "x");
}

}  // namespace
}  // namespace NetDataTest
