// KUtil's table operations: the start-up load guarded by the shipped workbook, and the
// binary form of a manager in files.
#include "TableProbes.h"
#include "tests/support/TempFolder.h"

#include "engine/base/Log.h"
#include "framework/data/files/KFile.h"
#include "framework/data/tables/IDataInfoManager.h"
#include "framework/data/tables/KUtilDataInfo.h"
#include "framework/util/KUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace TableTest {
namespace {

using ::testing::ElementsAre;
using ::testing::InSequence;
using ::testing::Return;

class MockTableOwner : public Kvo::IDataInfoManager {
public:
    MOCK_METHOD(void, Clear, (), (override));
    MOCK_METHOD(void, WriteAllBinaryDataInfos, (const std::string& filename), (override));
    MOCK_METHOD(Kvo::KSerializedObject, ReadAllBinaryDataInfos, (const std::string& filename), (override));
};

class KUtilDataInfo : public ::testing::Test {
protected:
    void SetUp() override {
        _previousDataPath = Kvo::KFile::DataPath();
        Kvo::KFile::SetDataPath(_dir.Path().string());
        std::filesystem::create_directories(_dir.Path() / "Data");
        Kvo::KFile::WriteAllText(_dir / "Data/Table.xlsx", "the workbook itself is never read");
    }
    void TearDown() override { Kvo::KFile::SetDataPath(_previousDataPath); }

    TestSupport::TempFolder _dir;
    std::string _previousDataPath;
};

TEST_F(KUtilDataInfo, AShippedWorkbookLetsTheOwnerReadItsBinaryForm) {
    MockTableOwner owner;
    {
        InSequence order;
        EXPECT_CALL(owner, Clear());
        EXPECT_CALL(owner, ReadAllBinaryDataInfos("blocks/Table.bytes")).WillOnce(Return(Kvo::KSerializedObject{}));
    }
    Engine::LogCapture log;
    Engine::Task<bool> task = Kvo::KUtil::LoadExcelDataInfos("Data/Table.xlsx", "blocks/Table.bytes", owner);
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(task.Result());
    EXPECT_TRUE(log.AllLines().empty());
}

TEST_F(KUtilDataInfo, AMissingWorkbookIsLoggedAndGivesFalse) {
    MockTableOwner owner;
    EXPECT_CALL(owner, Clear()).Times(0);
    EXPECT_CALL(owner, ReadAllBinaryDataInfos).Times(0);
    Engine::LogCapture log;
    Engine::Task<bool> task = Kvo::KUtil::LoadExcelDataInfos("Data/Other.xlsx", "Table.bytes", owner);
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(task.Result());
    EXPECT_THAT(log.Lines(Engine::LogLevel::Error), ElementsAre("[Error]File Not Found.Data/Other.xlsx"));
}

TEST_F(KUtilDataInfo, AFailingOwnerFailsTheTask) {
    MockTableOwner owner;
    EXPECT_CALL(owner, Clear());
    EXPECT_CALL(owner, ReadAllBinaryDataInfos).WillOnce([](const std::string&) -> Kvo::KSerializedObject {
        throw Kvo::SerializationError("damaged");
    });
    Engine::Task<bool> task = Kvo::KUtil::LoadExcelDataInfos("Data/Table.xlsx", "Table.bytes", owner);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), Kvo::SerializationError);
}

TEST_F(KUtilDataInfo, BinaryFilesOfAManagerRoundTripWithoutChangingTheCurrentOne) {
    const std::string path = _dir / "manager.bytes";
    {
        ProbeManager writer;
        writer.Order = {3, 1};
        writer.Title = "written";
        Kvo::KUtil::WriteAllBinaryDataInfos(path, writer);
    }
    ProbeManager current;
    const Kvo::KSerializedObject read = Kvo::KUtil::ReadAllBinaryDataInfos(path);
    EXPECT_EQ(Kvo::KDataInfoManager::Instance(), &current);
    const std::shared_ptr<ProbeManager> manager = read.As<ProbeManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_THAT(manager->Order, ElementsAre(3, 1));
    EXPECT_EQ(manager->Title, "written");

    EXPECT_THROW(Kvo::KUtil::ReadAllBinaryDataInfos(_dir / "missing.bytes"), std::filesystem::filesystem_error);
    Kvo::KFile::WriteAllText(_dir / "damaged.bytes", "no block");
    EXPECT_THROW(Kvo::KUtil::ReadAllBinaryDataInfos(_dir / "damaged.bytes"), Kvo::SerializationError);
}

}  // namespace
}  // namespace TableTest
