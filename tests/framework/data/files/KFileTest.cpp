// Synchronous file work: whole files, binary and text handles, and the platform errors
// that reach the caller.
#include "framework/data/files/KFile.h"

#include "FilesTestSupport.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <numeric>
#include <system_error>
#include <vector>

using Kvo::KFile;
using FilesTest::Put;
using FilesTest::Slurp;

namespace {

class KFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _savedPersistent = KFile::PersistentDataPath();
        KFile::SetPersistentDataPath(_folder / "persistent");
    }
    void TearDown() override { KFile::SetPersistentDataPath(_savedPersistent); }

    FilesTest::TempFolder _folder;
    std::string _savedPersistent;
};

std::error_code CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::system_error& e) {
        return e.code();
    }
    return {};
}

}  // namespace

TEST_F(KFileTest, WholeTextIsWrittenAsUtf8AndReadBack) {
    const std::string path = _folder / "text.txt";
    KFile::WriteAllText(path, "첫 줄\nsecond");
    EXPECT_EQ(Slurp(path), "첫 줄\nsecond");  // no byte-order mark
    EXPECT_EQ(KFile::ReadAllText(path), "첫 줄\nsecond");
    KFile::WriteAllText(path, "x");  // overwrite, not append
    EXPECT_EQ(KFile::ReadAllText(path), "x");
    KFile::WriteAllText(path, "");
    EXPECT_TRUE(KFile::Exists(path));
    EXPECT_EQ(KFile::ReadAllText(path), "");

    Put(path, "\xEF\xBB\xBF사과");
    EXPECT_EQ(KFile::ReadAllText(path), "사과");
    Put(path, "a\xFF" "b\xC3");
    EXPECT_EQ(KFile::ReadAllText(path), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST_F(KFileTest, WholeBytesRoundTripExactly) {
    const std::string path = _folder / "bytes.bin";
    std::vector<std::uint8_t> bytes(256 * 300);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    KFile::WriteAllBytes(path, bytes);
    EXPECT_EQ(KFile::ReadAllBytes(path), bytes);
    // A byte-order mark in bytes is data.
    const std::vector<std::uint8_t> bom = {0xEF, 0xBB, 0xBF, 0x00};
    KFile::WriteAllBytes(path, bom);
    EXPECT_EQ(KFile::ReadAllBytes(path), bom);
    KFile::WriteAllBytes(path, {});
    EXPECT_TRUE(KFile::ReadAllBytes(path).empty());
}

TEST_F(KFileTest, AnAtomicWriteReplacesTheFileWholeAndAFailureLeavesTheOldOne) {
    const std::string path = _folder / "block.bytes";
    std::vector<std::uint8_t> bytes(100000);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{3});
    KFile::WriteAllBytesAtomically(path, bytes);
    EXPECT_EQ(KFile::ReadAllBytes(path), bytes);
    const std::vector<std::uint8_t> shorter = {1, 2, 3};
    KFile::WriteAllBytesAtomically(path, shorter);
    EXPECT_EQ(KFile::ReadAllBytes(path), shorter);

    // A target the rename cannot replace (a folder with something in it) fails the write
    // with the platform's error; what was there stays, and no temporary file is left.
    const std::string folder = _folder / "taken";
    std::filesystem::create_directory(folder);
    Put(folder + "/inside", "kept");
    EXPECT_TRUE(CodeOf([&] { KFile::WriteAllBytesAtomically(folder, shorter); }));
    EXPECT_EQ(Slurp(folder + "/inside"), "kept");
    // A folder that does not exist fails before anything is written.
    EXPECT_EQ(CodeOf([&] { KFile::WriteAllBytesAtomically(_folder / "none/x.bytes", shorter); }),
              std::errc::no_such_file_or_directory);
    for (const auto& entry : std::filesystem::directory_iterator(_folder / ""))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
    EXPECT_EQ(KFile::ReadAllBytes(path), shorter);
}

TEST_F(KFileTest, ExistsIsTrueForFilesOnly) {
    Put(_folder / "f", "1");
    EXPECT_TRUE(KFile::Exists(_folder / "f"));
    EXPECT_FALSE(KFile::Exists(_folder.Path().string()));
    EXPECT_FALSE(KFile::Exists(_folder / "missing"));
    EXPECT_FALSE(KFile::Exists(_folder / "f/under-a-file"));
    EXPECT_FALSE(KFile::Exists(""));
}

TEST_F(KFileTest, PlatformErrorsReachTheCallerWithTheirCode) {
    Put(_folder / "plain", "1");
    const std::string missing = _folder / "missing";
    const std::string folder = _folder.Path().string();
    const std::string underFile = _folder / "plain/x";
    const std::string inMissingFolder = _folder / "none/x";
    struct Case {
        const char* name;
        std::function<void()> action;
        std::errc code;
    };
    const Case cases[] = {
        {"ReadAllText of a missing file", [&] { KFile::ReadAllText(missing); }, std::errc::no_such_file_or_directory},
        {"ReadAllBytes of a missing file", [&] { KFile::ReadAllBytes(missing); }, std::errc::no_such_file_or_directory},
        {"ReadAllBytes of a folder", [&] { KFile::ReadAllBytes(folder); }, std::errc::is_a_directory},
        {"ReadAllText of a folder", [&] { KFile::ReadAllText(folder); }, std::errc::is_a_directory},
        {"WriteAllText into a missing folder", [&] { KFile::WriteAllText(inMissingFolder, "x"); },
         std::errc::no_such_file_or_directory},
        {"WriteAllBytes over a folder", [&] { KFile::WriteAllBytes(folder, {}); }, std::errc::is_a_directory},
        {"WriteAllText under a file", [&] { KFile::WriteAllText(underFile, "x"); }, std::errc::not_a_directory},
        {"OpenBinary for writing over a folder", [&] { KFile::OpenBinary(folder, false); }, std::errc::is_a_directory},
        {"OpenBinary for writing in a missing folder", [&] { KFile::OpenBinary(inMissingFolder, false); },
         std::errc::no_such_file_or_directory},
    };
    for (const auto& c : cases) EXPECT_EQ(CodeOf(c.action), c.code) << c.name;
    EXPECT_FALSE(KFile::Exists(inMissingFolder));
}

TEST_F(KFileTest, AFullDiskFailsTheWrite) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    EXPECT_EQ(CodeOf([] { KFile::WriteAllText("/dev/full", "x"); }), std::errc::no_space_on_device);

    // Through a handle the bytes wait in the buffer, so Close is where the failure shows.
    auto file = KFile::OpenBinary("/dev/full", false);
    ASSERT_NE(file, nullptr);
    file->BinaryWriter()->Write(std::int32_t{5});
    EXPECT_EQ(CodeOf([&] { file->Close(); }), std::errc::no_space_on_device);
    EXPECT_EQ(file->Stream(), nullptr);
    EXPECT_EQ(CodeOf([&] { file->Close(); }), std::error_code());  // closed once
    EXPECT_EQ(CodeOf([&] { file->Dispose(); }), std::error_code());
}

TEST_F(KFileTest, OpenBinaryForReadingGivesNoneWithoutAFile) {
    EXPECT_EQ(KFile::OpenBinary(_folder / "missing", true), nullptr);
    EXPECT_EQ(KFile::OpenBinary(_folder.Path().string(), true), nullptr);
    EXPECT_EQ(KFile::OpenBinary("", true), nullptr);
}

TEST_F(KFileTest, ABinaryHandleDisposedTwiceClosesOnceAndLeavesAnEmptyFile) {
    const std::string path = _folder / "empty.bin";
    Put(path, "old content");
    auto file = KFile::OpenBinary(path, false);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->FullName(), path);
    EXPECT_NE(file->BinaryWriter(), nullptr);
    EXPECT_EQ(file->BinaryReader(), nullptr);
    EXPECT_EQ(file->StreamWriter(), nullptr);
    EXPECT_NE(file->Stream(), nullptr);
    file->Dispose();
    EXPECT_TRUE(file->IsDisposed());
    EXPECT_EQ(file->BinaryWriter(), nullptr);
    EXPECT_EQ(file->Stream(), nullptr);
    file->Dispose();
    EXPECT_TRUE(KFile::Exists(path));
    EXPECT_EQ(Slurp(path), "");
}

TEST_F(KFileTest, BinaryHandlesCarryTheSerializerEncodings) {
    const std::string path = _folder / "data.bin";
    {
        auto file = KFile::OpenBinary(path, false);
        file->BinaryWriter()->Write(std::int32_t{-2});
        file->BinaryWriter()->Write(std::string("사과"));
        // Another writer over the exposed stream (as the serializer wraps it) appends in order.
        Kvo::KBinaryWriter outer(*file->Stream());
        outer.Write(std::uint8_t{0x7F});
        file->Close();
    }
    const std::vector<std::uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 6, 0xEC, 0x82, 0xAC, 0xEA, 0xB3, 0xBC, 0x7F};
    EXPECT_EQ(KFile::ReadAllBytes(path), expected);

    auto file = KFile::OpenBinary(path, true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->BinaryWriter(), nullptr);
    ASSERT_NE(file->BinaryReader(), nullptr);
    EXPECT_EQ(file->BinaryReader()->ReadInt32(), -2);
    EXPECT_EQ(file->BinaryReader()->ReadString(), "사과");
    EXPECT_EQ(file->BinaryReader()->ReadByte(), 0x7F);
    EXPECT_THROW(file->BinaryReader()->ReadByte(), Kvo::EndOfStreamError);
    // A binary handle has no text side.
    EXPECT_EQ(file->ReadLine(), std::nullopt);
    EXPECT_EQ(file->ReadToEnd(), std::nullopt);
    file->WriteLine("ignored");
    file->Dispose();
    EXPECT_EQ(KFile::ReadAllBytes(path), expected);
}

TEST_F(KFileTest, TextHandlesWriteAndReadLinesUnderThePersistentFolder) {
    // The persistent folder does not exist yet: opening for writing makes it.
    {
        auto file = KFile::OpenText("notes.txt", false);
        EXPECT_EQ(file->FullName(), (_folder / "persistent") + "/notes.txt");
        ASSERT_NE(file->StreamWriter(), nullptr);
        EXPECT_EQ(file->StreamReader(), nullptr);
        EXPECT_EQ(file->Stream(), &file->StreamWriter()->BaseStream());
        file->WriteLine("첫째");
        file->Write("둘");
        file->WriteLine("째");
        file->WriteLine("");
        // No Close: the handle's end flushes and closes.
    }
    const std::string path = (_folder / "persistent") + "/notes.txt";
    EXPECT_EQ(Slurp(path), "첫째\n둘째\n\n");

    Put(path, "\xEF\xBB\xBF" "a\r\nb\rc\n\nd");
    auto file = KFile::OpenText("notes.txt", true);
    ASSERT_NE(file->StreamReader(), nullptr);
    EXPECT_EQ(file->ReadLine(), "a");
    EXPECT_EQ(file->ReadLine(), "b");
    EXPECT_EQ(file->ReadLine(), "c");
    EXPECT_EQ(file->ReadLine(), "");
    EXPECT_EQ(file->ReadLine(), "d");
    EXPECT_EQ(file->ReadLine(), std::nullopt);
    EXPECT_EQ(file->ReadToEnd(), "");
    file->WriteLine("a reader has no writer");
    file->Close();
    EXPECT_EQ(file->ReadLine(), std::nullopt);
    file->Close();

    Put(path, "one\ntwo\n");
    file = KFile::OpenText("notes.txt", true);
    EXPECT_EQ(file->ReadLine(), "one");
    EXPECT_EQ(file->ReadToEnd(), "two\n");
}

TEST_F(KFileTest, OpeningAMissingTextFileForReadingGivesAHandleWithoutAReader) {
    auto file = KFile::OpenText("missing.txt", true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->StreamReader(), nullptr);
    EXPECT_EQ(file->Stream(), nullptr);
    EXPECT_EQ(file->ReadLine(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(_folder / "persistent"));
}

TEST_F(KFileTest, AWriteThatFailsAtTheHandlesEndIsLoggedNotThrown) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    Engine::LogCapture log;
    {
        auto file = KFile::OpenBinary("/dev/full", false);
        file->BinaryWriter()->Write(std::int64_t{1});
    }
    ASSERT_EQ(log.Lines(Engine::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Error, "[KFile]"));
    EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Error, "/dev/full"));
}
