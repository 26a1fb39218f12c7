// Fetching workbooks: blocking and on the worker pool, local files and the web hand-off,
// and the failures of a missing, corrupt or unserved workbook.
#include "TableBooks.h"
#include "tests/support/TempFolder.h"

#include "engine/Engine.h"
#include "framework/data/files/KFile.h"
#include "framework/data/tables/KDataInfoManager.h"
#include "framework/data/tables/KExcelRequest.h"
#include "framework/data/workbook/KWorkbook.h"
#include "tests/support/StepFrames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace TableTest {
namespace {

using Kvo::KDataInfoManager;
using Kvo::KExcelRequest;
using Kvo::KWorkbook;
using ::testing::ElementsAre;

using TestSupport::StepUntilDone;

class KDataInfoManagerExcel : public ::testing::Test {
protected:
    void SetUp() override {
        _book = _dir / "book.xlsx";
        Kvo::KFile::WriteAllBytes(_book, Workbook("Items", {{"Key"}, {"1"}, {"2"}}));
    }
    void TearDown() override { KExcelRequest::SetWebFactory({}); }

    static std::vector<std::string> FirstColumn(const KWorkbook& book) {
        std::vector<std::string> cells;
        for (const Kvo::KSheetRow row : book.Sheet("Items")) cells.emplace_back(row.Cell(0));
        return cells;
    }

    TestSupport::TempFolder _dir;
    std::string _book;
};

TEST_F(KDataInfoManagerExcel, LoadExcelReadsALocalFileOrAFileAddress) {
    EXPECT_THAT(FirstColumn(KDataInfoManager::LoadExcel(_book)), ElementsAre("Key", "1", "2"));
    EXPECT_THAT(FirstColumn(KDataInfoManager::LoadExcel("file://" + _book)), ElementsAre("Key", "1", "2"));
}

TEST_F(KDataInfoManagerExcel, LoadExcelBlocksTheMainThreadWhileAWorkerReads) {
    Engine::Engine engine;
    // The request completes on the worker, so polling on the main thread cannot deadlock.
    EXPECT_THAT(FirstColumn(KDataInfoManager::LoadExcel(_book)), ElementsAre("Key", "1", "2"));
}

TEST_F(KDataInfoManagerExcel, LoadExcelAsyncCompletesOnTheMainThread) {
    Engine::Engine engine;
    std::thread::id completedOn;
    auto load = [&]() -> Engine::Task<std::size_t> {
        std::shared_ptr<KWorkbook> book = co_await KDataInfoManager::LoadExcelAsync(_book);
        completedOn = std::this_thread::get_id();
        co_return FirstColumn(*book).size();
    };
    Engine::Task<std::size_t> task = load();
    ASSERT_TRUE(StepUntilDone(engine, task));
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 3u);
    EXPECT_EQ(completedOn, std::this_thread::get_id());
}

TEST_F(KDataInfoManagerExcel, MissingAndCorruptWorkbooksFailTheCall) {
    const std::string missing = _dir / "missing.xlsx";
    try {
        KDataInfoManager::LoadExcel(missing);
        ADD_FAILURE() << "a missing workbook was loaded";
    } catch (const std::filesystem::filesystem_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
    const std::string corrupt = _dir / "corrupt.xlsx";
    Kvo::KFile::WriteAllText(corrupt, "PK\x03\x04 this is not a zip archive");
    EXPECT_THROW(KDataInfoManager::LoadExcel(corrupt), Kvo::WorkbookError);
    EXPECT_THROW(KDataInfoManager::LoadExcel(_dir.Path().string()), std::system_error);  // a folder

    Engine::Engine engine;
    Engine::Task<std::shared_ptr<KWorkbook>> async = KDataInfoManager::LoadExcelAsync(missing);
    ASSERT_TRUE(StepUntilDone(engine, async));
    ASSERT_TRUE(async.IsFaulted());
    EXPECT_THROW(async.Result(), std::filesystem::filesystem_error);
    Engine::Task<std::shared_ptr<KWorkbook>> bad = KDataInfoManager::LoadExcelAsync(corrupt);
    ASSERT_TRUE(StepUntilDone(engine, bad));
    EXPECT_THROW(bad.Result(), Kvo::WorkbookError);
}

// Serves an address from memory, as a web layer would.
class MemoryRequest final : public KExcelRequest {
public:
    MemoryRequest(std::string url, std::vector<std::uint8_t> bytes) : KExcelRequest(std::move(url)), _bytes(bytes) {}
    void Send() override { _source.SetResult(); }
    bool IsDone() const override { return _source.IsDone(); }
    Engine::Task<> Completion() const override { return _source.GetTask(); }
    std::vector<std::uint8_t> TakeContent() override { return std::move(_bytes); }

private:
    std::vector<std::uint8_t> _bytes;
    Engine::TaskCompletionSource<> _source;
};

TEST_F(KDataInfoManagerExcel, WebAddressesGoToTheInstalledFactory) {
    EXPECT_THROW(KDataInfoManager::LoadExcel("https://example.invalid/book.xlsx"), std::runtime_error);

    std::vector<std::string> asked;
    KExcelRequest::SetWebFactory([&asked](const std::string& url) -> std::unique_ptr<KExcelRequest> {
        asked.push_back(url);
        return std::make_unique<MemoryRequest>(url, Workbook("Items", {{"web"}}));
    });
    EXPECT_THAT(FirstColumn(KDataInfoManager::LoadExcel("https://example.invalid/book.xlsx")), ElementsAre("web"));
    EXPECT_THAT(FirstColumn(KDataInfoManager::LoadExcel(_book)), ElementsAre("Key", "1", "2"));
    EXPECT_THAT(asked, ElementsAre("https://example.invalid/book.xlsx"));
}

}  // namespace
}  // namespace TableTest
