// Rosters: CSV quoting, broken rows reported by line and skipped, re-import updating in place.
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <sstream>

#include "engine/base/Settings.h"
#include "services/school/RosterImport.h"
#include "services/school/SchoolCommand.h"
#include "services/school/SchoolDatabase.h"
#include "services/school/SchoolSecrets.h"
#include "tests/services/school/SchoolTestServer.h"
#include "tests/support/TempFolder.h"

namespace {

using School::RosterImport;

TEST(RosterImportTest, ReadsQuotedFieldsAndKoreanNames) {
    const std::string text =
        "\xEF\xBB\xBF"
        "school,class,id,name,password\r\n"
        "해오름초등학교,1반,p1,김하늘,pw-1111\r\n"
        "\r\n"
        "\"해오름, 분교\",\"2반\",p2,\"이 \"\"바다\"\"\",\"a,b\"\"c\"\n"
        "해오름초등학교,1반, p4 , 박별 ,  pw 4  \n";
    const auto roster = RosterImport::Parse(text);
    EXPECT_TRUE(roster.problems.empty()) << roster.problems.front().message;
    ASSERT_EQ(roster.rows.size(), 3u);
    const struct {
        int line;
        const char* school;
        const char* id;
        const char* name;
        const char* password;
    } expected[] = {
        {2, "해오름초등학교", "p1", "김하늘", "pw-1111"},
        {4, "해오름, 분교", "p2", "이 \"바다\"", "a,b\"c"},
        {5, "해오름초등학교", "p4", "박별", "  pw 4  "},
    };
    for (std::size_t i = 0; i < roster.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(roster.rows[i].line, expected[i].line);
        EXPECT_EQ(roster.rows[i].school, expected[i].school);
        EXPECT_EQ(roster.rows[i].loginId, expected[i].id);
        EXPECT_EQ(roster.rows[i].displayName, expected[i].name);
        EXPECT_EQ(roster.rows[i].password, expected[i].password);
    }
}

TEST(RosterImportTest, ReportsBrokenRowsByLineAndKeepsTheRest) {
    const std::string text =
        "school,class,id,name,password\n"
        "학교,1반,good1,김하늘,pw-1111\n"                 // 2
        "학교,1반,short,이름\n"                           // 3 four fields
        "학교,1반,extra,이름,pw-2222,more\n"              // 4 six fields
        "학교,1반,\"quo\"te,이름,pw-3333\n"               // 5 text after the closing quote
        "학교,1반,mid\"quote,이름,pw-4444\n"              // 6 quote inside an unquoted field
        "학교,1반,,이름,pw-5555\n"                        // 7 empty id
        "학교,1반,with space,이름,pw-6666\n"              // 8 space in the id
        "학교,1반,tiny,이름,abc\n"                        // 9 password too short
        "학교,1반,bad8,\xff\xfe,pw-7777\n"                // 10 not UTF-8
        "학교,,noclass,이름,pw-8888\n"                    // 11 empty class
        "학교,1반,good1,다시,pw-9999\n"                   // 12 id on an earlier row
        "학교,1반,good2,박별,pw-0000\n"                   // 13
        "학교,1반,nl,\"두 줄\n이름\",pw-1414\n"           // 14 a line break inside the name
        "학교,1반,open,\"이름,pw-1212\n"                  // 16 quote never closed
        "학교,1반,kept,이름,pw-1313\n";                   // 17 read again after the open quote
    const auto roster = RosterImport::Parse(text);
    std::vector<int> lines;
    for (const auto& problem : roster.problems) {
        lines.push_back(problem.line);
        EXPECT_FALSE(problem.message.empty());
    }
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16}));
    ASSERT_EQ(roster.rows.size(), 3u);
    EXPECT_EQ(roster.rows[0].loginId, "good1");
    EXPECT_EQ(roster.rows[1].loginId, "good2");
    EXPECT_EQ(roster.rows[2].loginId, "kept");
    EXPECT_EQ(roster.rows[2].line, 17);
    EXPECT_EQ(roster.notes.size(), 1u) << "one note for the bytes that are not UTF-8";
}

// A quote left open on the second line would take every later row with it: only its own row
// is skipped, and the report says how far the quote ran and where reading went on.
TEST(RosterImportTest, AnOpenQuoteCostsOnlyItsOwnRow) {
    for (const char* ending : {"\n", ""}) {
        SCOPED_TRACE(*ending ? "a last line break" : "no last line break");
        std::string text = "school,class,id,name,password\n학교,1반,first,\"김하늘,pw-0000\n";
        for (int i = 0; i < 29; ++i) text += "학교,1반,p" + std::to_string(i) + ",이름,pw-" + std::to_string(1000 + i) + "\n";
        if (!*ending) text.pop_back();
        const auto roster = RosterImport::Parse(text);
        EXPECT_EQ(roster.rows.size(), 29u);
        ASSERT_EQ(roster.problems.size(), 1u);
        EXPECT_EQ(roster.problems[0].line, 2);
        const std::string& message = roster.problems[0].message;
        EXPECT_NE(message.find("field 4 opens a quote on line 2"), std::string::npos) << message;
        EXPECT_NE(message.find("takes the 30 lines to the end of the file (2 to 31)"), std::string::npos) << message;
        EXPECT_NE(message.find("the next row would have begun on line 3"), std::string::npos) << message;
    }
}

// What spreadsheets save: Korean Excel's plain "CSV" is CP949, and rows it once touched come
// back as separators only. Both import whole.
TEST(RosterImportTest, SpreadsheetExportsImportWhole) {
    const std::string utf8 = "학교,반,아이디,이름,비밀번호\r\n해오름초등학교,1반,p1,김하늘,pw-1111\r\n해오름초등학교,2반,p2,이바다,pw-2222\r\n";
    std::string cp949(utf8.size(), '\0');
    {
        iconv_t convert = iconv_open("CP949", "UTF-8");
        ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
        char* in = const_cast<char*>(utf8.data());
        std::size_t inLeft = utf8.size();
        char* out = cp949.data();
        std::size_t outLeft = cp949.size();
        ASSERT_NE(iconv(convert, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
        cp949.resize(cp949.size() - outLeft);
        iconv_close(convert);
    }
    ASSERT_FALSE(RosterImport::IsUtf8(cp949));
    const struct {
        const char* what;
        std::string text;
        bool noted;
    } cases[] = {
        {"CP949", cp949, true},
        {"trailing separator rows", utf8 + ",,,,\r\n,,,,\r\n , ,,,\r\n", false},
        {"CP949 with trailing separator rows", cp949 + ",,,,\r\n,,,,\r\n", true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        const auto roster = RosterImport::Parse(item.text);
        EXPECT_TRUE(roster.problems.empty()) << roster.problems.front().message;
        ASSERT_EQ(roster.rows.size(), 2u);
        EXPECT_EQ(roster.rows[0].displayName, "김하늘");
        EXPECT_EQ(roster.rows[1].school, "해오름초등학교");
        EXPECT_EQ(roster.rows[1].className, "2반");
        ASSERT_EQ(roster.notes.size(), item.noted ? 1u : 0u);
        if (item.noted) {
            EXPECT_NE(roster.notes[0].find("CP949"), std::string::npos) << roster.notes[0];
        }
    }
    // Bytes that are neither: said once for the file, and the rows that hold them are skipped.
    const auto neither = RosterImport::Parse("s,c,i,n,p\n학교,1반,p1,\xff\xff\xff\xff,pw-1111\n");
    ASSERT_EQ(neither.notes.size(), 1u);
    EXPECT_NE(neither.notes[0].find("neither UTF-8 nor CP949"), std::string::npos) << neither.notes[0];
    EXPECT_EQ(neither.problems.size(), 1u);
}

TEST(RosterImportTest, ReimportUpdatesInsteadOfDuplicating) {
    TestSupport::TempFolder folder("tamarisk-roster");
    const SchoolTest::TestStore store(folder);
    School::SchoolDatabase database(store.location);
    const auto first = RosterImport::Import(
        database, RosterImport::Parse("s,c,i,n,p\n학교,1반,p1,김하늘,old-pass\n학교,1반,p2,이바다,pw-2222\n"), 100);
    EXPECT_EQ(first.result.added, 2);
    const auto before = database.FindLogin("p1");
    ASSERT_TRUE(before);

    const auto second = RosterImport::Import(
        database, RosterImport::Parse("s,c,i,n,p\n학교,2반,p1,김하늘,new-pass\n학교,1반,p3,박별,pw-3333\n"), 200);
    EXPECT_EQ(second.result.added, 1);
    EXPECT_EQ(second.result.updated, 1);
    const auto after = database.FindLogin("p1");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->userNo, before->userNo);
    EXPECT_TRUE(School::SchoolSecrets::VerifyPassword(after->passwordHash, "new-pass"));
    EXPECT_FALSE(School::SchoolSecrets::VerifyPassword(after->passwordHash, "old-pass"));
    EXPECT_NE(after->passwordHash.find("$argon2id$"), std::string::npos) << "stored salted, never in clear";
    EXPECT_TRUE(database.FindLogin("p2")) << "pupils missing from a later roster stay";
}

// Passwords are hashed on several threads and rows committed batch by batch: each batch is in
// the database when its progress is told, and the next one is not yet.
TEST(RosterImportTest, ImportsInCommittedBatchesWithProgress) {
    TestSupport::TempFolder folder("tamarisk-roster");
    const SchoolTest::TestStore store(folder);
    School::SchoolDatabase database(store.location);
    std::string text = "s,c,i,n,p\n";
    for (int i = 0; i < 9; ++i) text += "학교,1반,p" + std::to_string(i) + ",이름,pw-" + std::to_string(1000 + i) + "\n";
    School::RosterImportOptions options;
    options.threads = 3;
    options.batchRows = 4;
    std::vector<std::size_t> told;
    options.progress = [&](const School::RosterImportProgress& progress) {
        told.push_back(progress.written);
        EXPECT_EQ(progress.total, 9u);
        EXPECT_TRUE(database.FindLogin("p" + std::to_string(progress.written - 1))) << progress.written;
        if (progress.written < 9) {
            EXPECT_FALSE(database.FindLogin("p" + std::to_string(progress.written))) << progress.written;
        }
    };
    const auto outcome = RosterImport::Import(database, RosterImport::Parse(text), 100, options);
    EXPECT_EQ(told, (std::vector<std::size_t>{4, 8, 9}));
    EXPECT_EQ(outcome.result.added, 9);
    EXPECT_TRUE(outcome.problems.empty());
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const auto pupil = database.FindLogin("p" + std::to_string(i));
        ASSERT_TRUE(pupil);
        EXPECT_TRUE(School::SchoolSecrets::VerifyPassword(pupil->passwordHash, "pw-" + std::to_string(1000 + i)));
    }
}

// Ids that differ only in letter case would be two accounts sharing one slow-down count;
// ids with invisible spaces look like others; names with direction overrides show as other
// text. All are refused, in the file and against the pupils already stored.
TEST(RosterImportTest, LookAlikeIdsAndTurnedNamesAreRefused) {
    const struct {
        const char* what;
        const char* row;
        const char* message;
    } cases[] = {
        {"an id differing in case", "학교,1반,DUP01,이름,pw-2222", "differs from dup01 on an earlier row only in letter case"},
        {"a no-break space in the id", "학교,1반,p\u00A01,이름,pw-2222", "the login id must be"},
        {"an ideographic space in the id", "학교,1반,p\u30001,이름,pw-2222", "the login id must be"},
        {"a zero-width space in the id", "학교,1반,p\u200B1,이름,pw-2222", "the login id must be"},
        {"a right-to-left override in the name", "학교,1반,p2,\u202Egnp.exe,pw-2222", "the name must be"},
        {"a bidi isolate in the class", "학교,\u20661반,p2,이름,pw-2222", "the class must be"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        const auto roster = RosterImport::Parse(std::string("s,c,i,n,p\n학교,1반,dup01,김하늘,pw-1111\n") + item.row + "\n");
        ASSERT_EQ(roster.problems.size(), 1u);
        EXPECT_EQ(roster.problems[0].line, 3);
        EXPECT_NE(roster.problems[0].message.find(item.message), std::string::npos) << roster.problems[0].message;
        EXPECT_EQ(roster.rows.size(), 1u);
    }
    TestSupport::TempFolder folder("tamarisk-roster");
    const SchoolTest::TestStore store(folder);
    School::SchoolDatabase database(store.location);
    EXPECT_EQ(RosterImport::Import(database, RosterImport::Parse("s,c,i,n,p\n학교,1반,dup01,김하늘,pw-1111\n"), 1).result.added, 1);
    const auto again = RosterImport::Import(database, RosterImport::Parse("s,c,i,n,p\n학교,1반,Dup01,김하늘,pw-1111\n"), 2);
    EXPECT_EQ(again.result.added, 0);
    ASSERT_EQ(again.problems.size(), 1u);
    EXPECT_NE(again.problems[0].message.find("differs from the existing dup01 only in letter case"), std::string::npos)
        << again.problems[0].message;
    EXPECT_TRUE(RosterImport::IsValidLoginId("해오름-01")) << "Korean ids stay valid";
}

TEST(RosterImportTest, GuestIdsInARosterAreSkipped) {
    TestSupport::TempFolder folder("tamarisk-roster");
    const SchoolTest::TestStore store(folder);
    School::SchoolDatabase database(store.location);
    database.UpsertGuest("학교", "guest", School::SchoolSecrets::HashPassword("guest-pass"), 1);
    const auto outcome = RosterImport::Import(database, RosterImport::Parse("s,c,i,n,p\n학교,1반,guest,김하늘,pw-1111\n학교,1반,p1,이바다,pw-2222\n"), 2);
    ASSERT_EQ(outcome.problems.size(), 1u);
    EXPECT_EQ(outcome.problems[0].line, 2);
    EXPECT_EQ(outcome.result.added, 1);
    EXPECT_TRUE(database.FindLogin("guest")->isGuest);
    EXPECT_THROW(database.UpsertGuest("학교", "p1", "x", 3), School::SchoolDatabaseError);
}

TEST(RosterImportTest, CommandReportsSkippedRowsWithFileAndLine) {
    TestSupport::TempFolder folder("tamarisk-roster");
    const std::string roster = folder / "roster.csv";
    std::ofstream(roster) << "s,c,i,n,p\n학교,1반,p1,김하늘,pw-1111\n학교,1반,p2\n학교,1반,p3,박별,pw-3333\n";
    const auto settings = Engine::Settings::FromJson("{}", [](const std::string&) { return std::optional<std::string>(); });
    const std::string db = folder / "a.db";
    const struct {
        std::vector<std::string> args;
        int exit;
        const char* out;
        const char* err;
        const char* input = "";
    } cases[] = {
        {{"import-roster", roster, "--db", folder / "a.db"}, 1, "imported 2 pupils (2 new, 0 updated), skipped 1 rows",
         "roster.csv:3: skipped: expected 5 fields"},
        {{"import-roster", folder / "missing.csv", "--db", folder / "a.db"}, 2, "", "cannot read the roster"},
        {{"import-roster"}, 2, "", "import-roster takes one roster file"},
        {{"set-hours", "--db", folder / "a.db", "--school", "학교", "--start", "22:00", "--end", "6:00"}, 2, "", "HH:mm"},
        {{"set-hours", "--db", folder / "a.db", "--school", "없는 학교", "--clear"}, 2, "", "no school named"},
        {{"set-hours", "--db", folder / "a.db", "--school", "학교", "--start", "22:00", "--end", "06:00"}, 0,
         "closes daily from 22:00 to 06:00", ""},
        {{"add-guest", "--db", folder / "a.db", "--school", "학교"}, 2, "", "GuestLoginId"},
        {{"serve", "--db", folder / "a.db", "--port", "70000"}, 2, "", "port number"},
        {{"serve", "--db", "host=" + folder / "no-server" + " dbname=school", "--port", "0"}, 2, "",
         "could not connect to the PostgreSQL database"},
        {{"add-teacher", "--db", db, "--login-id", "kim", "--name", "김선생"}, 2, "", "one line of 8", "short\n"},
        {{"add-teacher", "--db", db, "--login-id", "kim", "--name", "김선생"}, 0, "teacher kim ready", "", "long-enough-1\n"},
        {{"assign-class", "--db", db, "--login-id", "kim", "--school", "학교", "--class", "9반"}, 2, "", "no teacher kim or no class"},
        {{"assign-class", "--db", db, "--login-id", "kim", "--school", "학교", "--class", "1반"}, 0, "teacher kim sees 학교 1반", ""},
        {{"unknown"}, 2, "", "unknown command"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.args[0]);
        std::istringstream in(item.input);
        std::ostringstream out, err;
        EXPECT_EQ(School::SchoolCommand::Run(item.args, settings, in, out, err), item.exit) << err.str();
        EXPECT_NE(out.str().find(item.out), std::string::npos) << out.str();
        EXPECT_NE(err.str().find(item.err), std::string::npos) << err.str();
    }
    School::SchoolDatabase database(db);
    const auto teacher = database.FindTeacher("kim");
    ASSERT_TRUE(teacher);
    EXPECT_TRUE(School::SchoolSecrets::VerifyPassword(teacher->passwordHash, "long-enough-1"));
    EXPECT_EQ(database.TeacherClasses(teacher->teacherId).size(), 1u);
    EXPECT_EQ(database.SchoolShutdownWindow(database.FindLogin("p1")->schoolId)->start, "22:00");
}

}  // namespace
