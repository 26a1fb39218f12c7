// File work on the engine's workers: where the caller goes on afterwards (the main
// thread when asked, the worker's thread otherwise), missing files, failures, and the
// serializer's binary-data wrappers.
#include "framework/data/files/KFile.h"

#include "FilesTestSupport.h"
#include "engine/base/Log.h"
#include "framework/data/serialization/KSerialization.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <system_error>
#include <thread>

using Kvo::KFile;
using FilesTest::Put;
using FilesTest::Slurp;
using FilesTest::StepUntilDone;

namespace {

struct Where {
    std::thread::id afterWrite;
    std::thread::id afterRead;
    std::optional<std::string> text;
};

Engine::Task<Where> WriteThenRead(std::string path, std::string text, bool mainThread) {
    Where where;
    co_await KFile::WriteAllTextAsync(path, std::move(text), mainThread);
    where.afterWrite = std::this_thread::get_id();
    where.text = co_await KFile::ReadAllTextAsync(path, mainThread);
    where.afterRead = std::this_thread::get_id();
    co_return where;
}

Engine::Task<std::thread::id> ReadAndNote(std::string path, bool mainThread) {
    co_await KFile::ReadAllTextAsync(path, mainThread);
    co_return std::this_thread::get_id();
}

Engine::Task<std::thread::id> FailAndNote(std::string path) {
    std::thread::id where;
    std::vector<std::uint8_t> bytes(3, 1);
    try {
        co_await KFile::WriteAllBytesAsync(path, std::move(bytes), true);
    } catch (const std::system_error&) {
        where = std::this_thread::get_id();
    }
    co_return where;
}

class KFileAsync : public ::testing::Test {
protected:
    FilesTest::TempFolder _folder;
    Engine::Engine _engine;
};

}  // namespace

TEST_F(KFileAsync, WithMainThreadTheCallerGoesOnOnTheMainThreadAfterTheWork) {
    const std::string path = _folder / "async.txt";
    Engine::Task<Where> task = WriteThenRead(path, "비동기 text", true);
    ASSERT_TRUE(StepUntilDone(_engine, task));
    EXPECT_EQ(task.Result().afterWrite, std::this_thread::get_id());
    EXPECT_EQ(task.Result().afterRead, std::this_thread::get_id());
    EXPECT_EQ(task.Result().text, "비동기 text");
    EXPECT_EQ(Slurp(path), "비동기 text");
}

TEST_F(KFileAsync, BytesRoundTripAndEndOnTheMainThread) {
    const std::string path = _folder / "async.bin";
    const std::vector<std::uint8_t> bytes = {0, 1, 0xFF, 0xEF, 0xBB, 0xBF};
    Engine::Task<> write = KFile::WriteAllBytesAsync(path, bytes, true);
    ASSERT_TRUE(StepUntilDone(_engine, write));
    write.Result();
    Engine::Task<std::optional<std::vector<std::uint8_t>>> read = KFile::ReadAllBytesAsync(path, true);
    ASSERT_TRUE(StepUntilDone(_engine, read));
    EXPECT_EQ(read.Result(), bytes);
}

TEST_F(KFileAsync, ReadsOfAMissingFileGiveNoneAtOnce) {
    // Done before any frame and without a worker, even when the main thread was asked for.
    for (bool mainThread : {true, false}) {
        auto text = KFile::ReadAllTextAsync(_folder / "missing", mainThread);
        ASSERT_TRUE(text.IsDone());
        EXPECT_EQ(text.Result(), std::nullopt);
        auto bytes = KFile::ReadAllBytesAsync(_folder.Path().string(), mainThread);  // a folder is no file
        ASSERT_TRUE(bytes.IsDone());
        EXPECT_EQ(bytes.Result(), std::nullopt);
    }
}

TEST_F(KFileAsync, WithoutMainThreadTheCallerGoesOnOnTheWorker) {
    // One worker, held busy until the read is queued behind it, so the caller is
    // certainly waiting when the read ends and is resumed from the worker.
    FilesTest::TempFolder folder;
    Put(folder / "f.txt", "x");
    Engine::EngineSettings settings;
    settings.workerThreads = 1;
    Engine::Engine engine(settings);
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    engine.Workers().Enqueue([gate] { gate.wait(); });

    Engine::Task<std::thread::id> task = ReadAndNote(folder / "f.txt", false);
    EXPECT_FALSE(task.IsDone());
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    task.OnCompleted([&done] { done.set_value(); });
    release.set_value();
    // A blocking wait, not a sleep: the bound only keeps a broken build from hanging.
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    ASSERT_TRUE(task.IsDone());
    EXPECT_NE(task.Result(), std::thread::id());
    EXPECT_NE(task.Result(), std::this_thread::get_id());
}

TEST_F(KFileAsync, AFailureFailsTheTaskAndStillComesBackOnTheMainThread) {
    const std::string path = _folder / "no-folder/x.bin";
    Engine::Task<std::thread::id> caught = FailAndNote(path);
    ASSERT_TRUE(StepUntilDone(_engine, caught));
    EXPECT_EQ(caught.Result(), std::this_thread::get_id());

    Engine::Task<> write = KFile::WriteAllTextAsync(path, "x", true);
    ASSERT_TRUE(StepUntilDone(_engine, write));
    ASSERT_TRUE(write.IsFaulted());
    try {
        write.Result();
        FAIL() << "the failed write gave no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
}

TEST_F(KFileAsync, AForgottenWriteThatFailsIsLogged) {
    Engine::LogCapture log;
    Engine::Task<> write = KFile::WriteAllTextAsync(_folder / "no-folder/x.txt", "x", true);
    write.Forget("KFile.WriteAllTextAsync");
    ASSERT_TRUE(StepUntilDone(_engine, write));
    const auto errors = log.Lines(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("KFile.WriteAllTextAsync failed: ")) << errors[0];
    EXPECT_NE(errors[0].find("no-folder/x.txt"), std::string::npos) << errors[0];
}

TEST(KFileAsyncWithoutEngine, FailsAtOnce) {
    ASSERT_EQ(Engine::Engine::Current(), nullptr);
    FilesTest::TempFolder folder;
    Engine::Task<> write = KFile::WriteAllTextAsync(folder / "x.txt", "x", true);
    ASSERT_TRUE(write.IsFaulted());
    EXPECT_THROW(write.Result(), std::logic_error);
    EXPECT_FALSE(KFile::Exists(folder / "x.txt"));
}

TEST_F(KFileAsync, LineOperationsWorkOnTheHandleAndHandBackAtOnceOnTheMainThread) {
    const std::string saved = KFile::PersistentDataPath();
    KFile::SetPersistentDataPath(_folder.Path().string());
    {
        auto file = KFile::OpenText("lines.txt", false);
        Engine::Task<> first = file->WriteLineAsync("하나", true);
        Engine::Task<> second = file->WriteLineAsync("two", false);
        EXPECT_TRUE(first.IsDone());
        EXPECT_TRUE(second.IsDone());
        file->Close();
        // Without a writer the write is nothing, not an error.
        Engine::Task<> none = file->WriteLineAsync("lost", true);
        EXPECT_TRUE(none.IsDone());
        EXPECT_FALSE(none.IsFaulted());
    }
    EXPECT_EQ(Slurp(_folder / "lines.txt"), "하나\ntwo\n");

    auto file = KFile::OpenText("lines.txt", true);
    auto a = file->ReadLineAsync(true);
    auto b = file->ReadLineAsync(false);
    auto end = file->ReadLineAsync(true);
    ASSERT_TRUE(a.IsDone() && b.IsDone() && end.IsDone());
    EXPECT_EQ(a.Result(), "하나");
    EXPECT_EQ(b.Result(), "two");
    EXPECT_EQ(end.Result(), std::nullopt);

    // No reader: the asynchronous form gives "" where ReadLine gives none.
    auto missing = KFile::OpenText("missing.txt", true);
    auto empty = missing->ReadLineAsync(true);
    ASSERT_TRUE(empty.IsDone());
    EXPECT_EQ(empty.Result(), std::optional<std::string>(""));
    EXPECT_EQ(missing->ReadLine(), std::nullopt);
    KFile::SetPersistentDataPath(saved);
}

TEST_F(KFileAsync, BinaryDatasWriteExactlyWhatTheWriterPutInTheStream) {
    const std::string path = _folder / "table.bytes";
    KFile::WriteAllBinaryDatas(path, [](Kvo::KBinaryFormatter& serializer, std::iostream& stream) {
        EXPECT_NE(serializer.SurrogateSelector(), nullptr);  // a configured serializer
        stream.write("\x00\x01\x02", 3);
        Kvo::KBinaryWriter(stream).Write(std::string("표"));
    });
    EXPECT_EQ(Slurp(path), std::string("\x00\x01\x02\x03\xED\x91\x9C", 7));

    std::string seen;
    EXPECT_TRUE(KFile::ReadAllBinaryDatas(path, [&](Kvo::KBinaryFormatter&, std::iostream& stream) {
        seen.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }));
    EXPECT_EQ(seen, std::string("\x00\x01\x02\x03\xED\x91\x9C", 7));

    // A writer that fails leaves the old file as it was.
    EXPECT_THROW(KFile::WriteAllBinaryDatas(path,
                                            [](Kvo::KBinaryFormatter&, std::iostream& stream) {
                                                stream.write("junk", 4);
                                                throw std::runtime_error("the graph could not be written");
                                            }),
                 std::runtime_error);
    EXPECT_EQ(Slurp(path).size(), 7u);

    try {
        KFile::ReadAllBinaryDatas(_folder / "missing.bytes", [](Kvo::KBinaryFormatter&, std::iostream&) {
            ADD_FAILURE() << "the reader ran for a missing file";
        });
        FAIL() << "a missing file gave no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
}

TEST_F(KFileAsync, BinaryDatasCarryASerializedGraph) {
    const std::string path = _folder / "graph.bytes";
    const std::string graph = "사과";
    KFile::WriteAllBinaryDatas(path, [&](Kvo::KBinaryFormatter&, std::iostream& stream) {
        Kvo::KSerialization::Serialize(stream, graph);
    });
    std::shared_ptr<std::string> back;
    KFile::ReadAllBinaryDatas(path, [&](Kvo::KBinaryFormatter&, std::iostream& stream) {
        back = Kvo::KSerialization::Deserialize<std::string>(stream);
    });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, graph);
}
