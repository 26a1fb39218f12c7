// The session records: their registered names and bases, and their copies.
#include "game/flow/TamNetData.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kvo::Tamarisk {
namespace {

TEST(TamNetData, RecordsAreRegisteredWithTheirBases) {
    struct NameCase {
        const char* name;
        const Engine::TypeInfo* type;
        const char* base;
    };
    const NameCase cases[] = {
        {"Kvo.Tamarisk.TamNetData", &Engine::TypeOf<TamNetData>(), "Kvo.KNetData"},
        {"Kvo.Tamarisk.TamNetData_GameState", &Engine::TypeOf<TamNetData_GameState>(), "Kvo.Tamarisk.TamNetData"},
        {"Kvo.Tamarisk.TamNetData_User", &Engine::TypeOf<TamNetData_User>(), "Kvo.Tamarisk.TamNetData"},
        {"Kvo.Tamarisk.TamNetData_Item", &Engine::TypeOf<TamNetData_Item>(), "Kvo.Tamarisk.TamNetData"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Engine::TypeRegistry::Find(c.name), c.type);
        ASSERT_NE(c.type->Base(), nullptr);
        EXPECT_EQ(c.type->Base()->FullName(), c.base);
    }
    const Engine::TypeInfo& item = Engine::TypeOf<TamNetData_Item>();
    EXPECT_EQ(&item.FindField("ItemType")->Type(), Engine::TypeRegistry::Find("Kvo.Tamarisk.eItemType"));
    EXPECT_EQ(item.FindField("ItemType")->Type().EnumValue("Item03"), 2);
    EXPECT_NE(Engine::TypeOf<TamNetData_User>().FindField("Password"), nullptr);
}

TEST(TamNetData, CloneOfAnItemIsASeparateEqualRecord) {
    TamNetData_Item item;
    item.ItemID = "Fossil";
    item.ItemType = eItemType::Item03;
    item.Count = 4;
    item.SetGuid(20240601);
    const KNetData& record = item;
    const std::shared_ptr<KNetData> copy = record.Clone();
    auto* cloned = dynamic_cast<TamNetData_Item*>(copy.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, &item);
    EXPECT_EQ(cloned->ItemID, "Fossil");
    EXPECT_EQ(cloned->ItemType, eItemType::Item03);
    EXPECT_EQ(cloned->Count, 4);
    EXPECT_EQ(cloned->Guid(), 20240601);
    cloned->Count = 9;
    EXPECT_EQ(item.Count, 4);

    TamNetData_User user;
    user.UserID = "pupil";
    const auto userCopy = user.CloneAs<TamNetData_User>();
    ASSERT_NE(userCopy, nullptr);
    EXPECT_EQ(userCopy->UserID, "pupil");
    EXPECT_EQ(user.CloneAs<TamNetData_Item>(), nullptr);
}

}  // namespace
}  // namespace Kvo::Tamarisk
