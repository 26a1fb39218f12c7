// The table owner: which manager is current, Clear over public tables, and the binary
// and JSON forms moving tables into the current manager.
#include "TableProbes.h"
#include "tests/support/TempFolder.h"

#include "engine/base/Log.h"
#include "engine/reflect/JsonBinding.h"
#include "framework/base/KLogger.h"
#include "framework/data/files/KFile.h"
#include "framework/data/nrbf/Binder.h"
#include "framework/data/serialization/KSerialization.h"
#include "framework/data/tables/KDataInfoManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace TableTest {
namespace {

using Kvo::KDataInfoManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

std::string Cyan(const std::string& text) {
    return std::string(Kvo::KLogger::ColorTag(Kvo::eLogColor::CYAN)) + text + "</color>";
}

// No manager is current afterwards (a manager that a read adopted stays alive, unused).
void ForgetCurrent() { ProbeManager passing; }

std::shared_ptr<ProbeRecord> Record(std::int32_t key, const std::string& name) {
    auto record = std::make_shared<ProbeRecord>();
    record->Key = key;
    record->Name = name;
    record->Params = {1.5f, 0.0f};
    return record;
}

// A block holding one manager with the given keys; no manager is current afterwards.
std::vector<std::uint8_t> BlockOf(std::vector<std::int32_t> keys) {
    std::vector<std::uint8_t> block;
    {
        ProbeManager writer;
        for (std::int32_t key : keys) writer.Records[key] = Record(key, "r" + std::to_string(key));
        writer.Order = keys;
        writer.Secret()[keys.empty() ? 0 : keys.front()] = 1;
        block = writer.ToBinaryDataInfos();
    }
    return block;
}

std::vector<std::int32_t> Keys(const ProbeManager& manager) {
    std::vector<std::int32_t> keys;
    for (const auto& [key, record] : manager.Records) keys.push_back(key);
    return keys;
}

class KDataInfoManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetCurrent();
        ProbeManager::s_onLoadCalls = 0;
        ProbeManager::s_lastLoaded = nullptr;
    }
    void TearDown() override { ForgetCurrent(); }
};

TEST_F(KDataInfoManagerTest, TheLastConstructedManagerIsCurrentUntilItIsDestroyed) {
    EXPECT_EQ(KDataInfoManager::Instance(), nullptr);
    auto first = std::make_unique<ProbeManager>();
    EXPECT_EQ(KDataInfoManager::Instance(), first.get());
    {
        HiddenManager second;
        EXPECT_EQ(KDataInfoManager::Instance(), &second);
    }
    // Never a dangling current manager.
    EXPECT_EQ(KDataInfoManager::Instance(), nullptr);
    first.reset();
    EXPECT_EQ(KDataInfoManager::Instance(), nullptr);
}

TEST_F(KDataInfoManagerTest, ClearEmptiesPublicMapsAndListsOnly) {
    ProbeManager manager;
    manager.Records[1] = Record(1, "a");
    manager.Order = {1, 2};
    manager.Title = "title";
    manager.Secret()[3] = 4;
    manager.Clear();
    EXPECT_THAT(manager.Records, IsEmpty());
    EXPECT_THAT(manager.Order, IsEmpty());
    EXPECT_EQ(manager.Title, "title");
    EXPECT_EQ(manager.Secret().size(), 1u);

    HiddenManager hidden;
    hidden.Table()[1] = 2;
    hidden.Clear();
    EXPECT_EQ(hidden.Table().size(), 1u);
}

TEST_F(KDataInfoManagerTest, TwoBinaryReadsReplaceTheTablesOfTheSameCurrentManager) {
    const std::vector<std::uint8_t> first = BlockOf({1, 2});
    const std::vector<std::uint8_t> second = BlockOf({7});
    ProbeManager current;
    Engine::LogCapture log;

    current.ReadAllBinaryDataInfos(first);
    EXPECT_EQ(KDataInfoManager::Instance(), &current);
    EXPECT_THAT(Keys(current), ElementsAre(1, 2));
    EXPECT_EQ(current.Records.at(2)->Name, "r2");
    EXPECT_THAT(current.Records.at(2)->Params, ElementsAre(1.5f, 0.0f));
    EXPECT_EQ(current.Secret().count(1), 1u);
    // OnLoad runs on the manager that was read, not on the current one.
    EXPECT_EQ(ProbeManager::s_onLoadCalls, 1);
    EXPECT_NE(ProbeManager::s_lastLoaded, &current);

    current.ReadAllBinaryDataInfos(second);
    EXPECT_EQ(KDataInfoManager::Instance(), &current);
    EXPECT_THAT(Keys(current), ElementsAre(7));
    EXPECT_EQ(ProbeManager::s_onLoadCalls, 2);
    EXPECT_THAT(log.AllLines(), ElementsAre(Cyan("[DataInfoManager] ReadAllBinaryDataInfos:"),
                                            Cyan("[DataInfoManager] ReadAllBinaryDataInfos:")));
}

TEST_F(KDataInfoManagerTest, WithoutACurrentManagerTheManagerReadBecomesCurrent) {
    const std::vector<std::uint8_t> block = BlockOf({5});
    ProbeManager reader;
    ForgetCurrent();
    Engine::LogCapture log;
    reader.ReadAllBinaryDataInfos(block);
    auto* current = dynamic_cast<ProbeManager*>(KDataInfoManager::Instance());
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current, &reader);
    EXPECT_THAT(Keys(*current), ElementsAre(5));
    EXPECT_THAT(Keys(reader), IsEmpty());
    EXPECT_EQ(ProbeManager::s_lastLoaded, current);
}

TEST_F(KDataInfoManagerTest, BinaryFilesRoundTripAndNameTheFileInTheLog) {
    TestSupport::TempFolder dir;
    const std::string path = dir / "tables.bytes";
    {
        ProbeManager writer;
        writer.Records[3] = Record(3, "three");
        Engine::LogCapture log;
        writer.WriteAllBinaryDataInfos(path);
        EXPECT_THAT(log.Lines(Engine::LogLevel::Info), ElementsAre("[DataInfoManager] WriteAllBinaryDataInfos:" + path));
    }
    ProbeManager current;
    Engine::LogCapture log;
    current.ReadAllBinaryDataInfos(path);
    EXPECT_THAT(Keys(current), ElementsAre(3));
    EXPECT_THAT(log.AllLines(), ElementsAre(Cyan("[DataInfoManager] ReadAllBinaryDataInfos:" + path)));
}

TEST_F(KDataInfoManagerTest, AFailedReadLeavesTheTablesAndCallsNoOnLoad) {
    TestSupport::TempFolder dir;
    const std::vector<std::uint8_t> good = BlockOf({1});
    ProbeManager current;
    current.Records[9] = Record(9, "kept");

    try {
        current.ReadAllBinaryDataInfos(dir / "missing.bytes");
        ADD_FAILURE() << "a missing file was read";
    } catch (const std::filesystem::filesystem_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }

    std::vector<std::vector<std::uint8_t>> damaged;
    damaged.push_back({});
    damaged.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    damaged.push_back(std::vector<std::uint8_t>(300, 0xFF));
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        Engine::LogCapture log;
        EXPECT_THROW(current.ReadAllBinaryDataInfos(damaged[i]), std::exception) << "variant " << i;
    }
    // A block of a record, not a manager.
    ProbeRecord record;
    const std::vector<std::uint8_t> other = Kvo::KSerialization::SerializeToBytes(Engine::TypeOf<ProbeRecord>(), &record);
    EXPECT_THROW(current.ReadAllBinaryDataInfos(other), Kvo::InvalidCastError);

    EXPECT_EQ(KDataInfoManager::Instance(), &current);
    EXPECT_THAT(Keys(current), ElementsAre(9));
    EXPECT_EQ(ProbeManager::s_onLoadCalls, 0);
}

TEST_F(KDataInfoManagerTest, DamagedBlocksFailAsSerializationErrors) {
    const std::vector<std::uint8_t> good = BlockOf({1, 2, 3});
    ProbeManager current;
    for (std::size_t cut = 0; cut < good.size(); cut += 97) {
        const std::vector<std::uint8_t> head(good.begin(), good.begin() + static_cast<long>(cut));
        EXPECT_THROW(current.ReadAllBinaryDataInfos(head), Kvo::SerializationError) << "cut at " << cut;
    }
    EXPECT_THAT(Keys(current), IsEmpty());
}

TEST_F(KDataInfoManagerTest, AnyChangedByteIsReadOrRefusedButNeverCrashes) {
    const std::vector<std::uint8_t> good = BlockOf({1});
    ProbeManager current;
    int refused = 0;
    Engine::LogCapture log;
    // Every seventh byte keeps the run short; the serializer's own tests go further.
    for (std::size_t i = 0; i < good.size(); i += 7) {
        std::vector<std::uint8_t> changed = good;
        changed[i] ^= 0xFF;
        try {
            current.ReadAllBinaryDataInfos(changed);
        } catch (const std::exception&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

TEST_F(KDataInfoManagerTest, TheJsonFormCarriesPublicListsIntoTheCurrentManager) {
    TestSupport::TempFolder dir;
    const std::string path = dir / "tables.json";
    {
        ProbeManager writer;
        writer.Records[4] = Record(4, "four");
        writer.Order = {4, 5};
        writer.Title = "from json";
        writer.Secret()[1] = 1;
        Engine::LogCapture log;
        writer.WriteAllJsonFile(path);
        EXPECT_THAT(log.Lines(Engine::LogLevel::Info), ElementsAre("[DataInfoManager] WriteAllJsonDataInfos:" + path));
    }
    const std::string text = Kvo::KFile::ReadAllText(path);
    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(json.at("Order"), nlohmann::json::parse("[4, 5]"));
    EXPECT_EQ(json.at("Title"), "from json");
    // The simple JSON form has no maps, and no non-public fields.
    EXPECT_FALSE(json.contains("Records"));
    EXPECT_FALSE(json.contains("_secret"));

    ProbeManager current;
    current.Records[9] = Record(9, "nine");
    Engine::LogCapture log;
    current.ReadAllJsonText(text);
    EXPECT_EQ(KDataInfoManager::Instance(), &current);
    EXPECT_THAT(current.Order, ElementsAre(4, 5));
    EXPECT_THAT(Keys(current), IsEmpty());  // taken over from the rebuilt manager, which had none
    EXPECT_EQ(ProbeManager::s_onLoadCalls, 1);
    EXPECT_NE(ProbeManager::s_lastLoaded, &current);
    EXPECT_THAT(log.AllLines(), ElementsAre(Cyan("[DataInfoManager] ReadAllJsonDataInfos:")));

    // Unknown members are ignored; text that is no JSON, or does not fit, changes nothing.
    current.ReadAllJsonText(R"({"Order": [1, 2], "Unknown": true})");
    EXPECT_THAT(current.Order, ElementsAre(1, 2));
    EXPECT_THROW(current.ReadAllJsonText("{\"Order\": [1,"), nlohmann::json::exception);
    EXPECT_THROW(current.ReadAllJsonText(R"({"Order": "text"})"), Engine::JsonBindingError);
    EXPECT_THAT(current.Order, ElementsAre(1, 2));
    EXPECT_EQ(KDataInfoManager::Instance(), &current);
}

TEST_F(KDataInfoManagerTest, LoadExcelDataInfosOfTheManagerDoesNothing) {
    ProbeManager manager;
    manager.Records[1] = Record(1, "a");
    EXPECT_FALSE(manager.LoadExcelDataInfos("whatever.xlsx", true));
    EXPECT_THAT(Keys(manager), ElementsAre(1));
}

}  // namespace
}  // namespace TableTest
