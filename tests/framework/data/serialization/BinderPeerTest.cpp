// Our binder against the platform's own BinaryFormatter (tools/nrbf-peer/BinderPeer.cs
// under mono): the platform reads what we write as the same graph, and writes the same
// graph back to the same bytes. Skipped where mono is absent.
#include "tests/support/BinderMirror.h"

#include "framework/data/serialization/KSerialization.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Kvo::BinderTest {
namespace {

using TestSupport::OnPath;
using TestSupport::ReadBytes;
using TestSupport::RunShell;
using TestSupport::WriteBytes;

class BinderPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("mono") || !OnPath("mcs"))
            GTEST_SKIP() << "mono/mcs not on PATH: the platform peer check of the binder is skipped";
        const auto tools = std::filesystem::path(TAMARISK_SOURCE_DIR) / "tools/nrbf-peer";
        int status = 0;
        const std::string out =
            RunShell("mcs -nologo -target:library -out:" + (_dir / "Assembly-CSharp.dll").string() + " " +
                    (tools / "BinderMirror.cs").string() + " 2>&1 && mcs -nologo -r:" +
                    (_dir / "Assembly-CSharp.dll").string() + " -out:" + (_dir / "binder-peer.exe").string() + " " +
                    (tools / "BinderPeer.cs").string() + " 2>&1",
                status);
        ASSERT_EQ(status, 0) << out;
    }
    std::string Peer(const std::string& args) {
        int status = 0;
        std::string out = RunShell("cd " + _dir.string() + " && mono binder-peer.exe " + args + " 2>&1", status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }
    TestSupport::TempFolder _folder{"binder-peer"};
    const std::filesystem::path& _dir = _folder.Path();
};

TEST_F(BinderPeerTest, PlatformReadsOurTableAndRingAsTheSameGraphs) {
    const std::vector<std::uint8_t> table = KSerialization::GetBinaryFormatter().Serialize(MakeTable(300));
    WriteBytes(_dir / "ours_table.bin", table);
    auto a = std::make_shared<Node>(), b = std::make_shared<Node>(), c = std::make_shared<Node>();
    a->Name = "a", b->Name = "b", c->Name = "c";
    a->Next = b, b->Next = c, c->Next = a, a->Other = c, b->Other = c;
    WriteBytes(_dir / "ours_ring.bin", KSerialization::GetBinaryFormatter().Serialize(*a));
    c->Next.reset();

    const std::string text = Peer("describe ours_table.bin ours_ring.bin");
    EXPECT_EQ(text.rfind("table 300\n1000: guid=0 key=1000 name=아이템 0 text=설명 0 weights=0,0,0 ratios=0 kind=Fruit "
                         "size=0,1 offset=0,0,0 turn=0,0,0,1 tint=1,0.5,0.25,1 mark=0,2,3,255\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("1299: guid=2093 key=1299 name=아이템 299 text=설명 299 weights=299,149.5,-299 ratios=74.75 "
                        "kind=Meat size=299,1 offset=299,598,897 turn=0,0,0,1 tint=1,0.5,0.25,1 mark=43,2,3,255\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ring abc closed=True shared=True\n"), std::string::npos) << text;

    // Written again by the platform, the table keeps every byte of ours.
    Peer("reserialize ours_table.bin again_table.bin");
    EXPECT_EQ(ReadBytes(_dir / "again_table.bin"), table);
}

}  // namespace
}  // namespace Kvo::BinderTest
