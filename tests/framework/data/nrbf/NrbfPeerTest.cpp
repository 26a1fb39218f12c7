// Our encoder's output read back by the platform's own BinaryFormatter (the
// tools/nrbf-peer program under mono): it must see the same graph, and writing
// that graph again must give the fixture's bytes. Skipped where mono is absent.
#include "NrbfTestSupport.h"

#include "framework/data/nrbf/Decoder.h"
#include "framework/data/nrbf/Encoder.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Kvo::Nrbf;

namespace {

using TestSupport::OnPath;
using TestSupport::RunShell;

class NrbfPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("mono") || !OnPath("mcs"))
            GTEST_SKIP() << "mono/mcs not on PATH: the platform peer check is skipped (INSTALL_EXTRAS=1 scripts/install-deps)";
        const auto source = std::filesystem::path(TAMARISK_SOURCE_DIR) / "tools/nrbf-peer/NrbfPeer.cs";
        int status = 0;
        RunShell("mcs -nologo -out:" + (_dir / "nrbf-peer.exe").string() + " " + source.string() + " 2>&1", status);
        ASSERT_EQ(status, 0) << "the peer did not compile";
    }
    std::string Peer(const std::string& args) {
        int status = 0;
        std::string out = RunShell("mono " + (_dir / "nrbf-peer.exe").string() + " " + args + " 2>&1", status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }
    TestSupport::TempFolder _folder{"nrbf-peer"};
    const std::filesystem::path& _dir = _folder.Path();
};

TEST_F(NrbfPeerTest, PlatformReadsOurEncodingAsTheSameGraph) {
    std::string ours, theirs, reserialize;
    for (const auto& name : NrbfTest::FixtureNames()) {
        const auto fixture = NrbfTest::FixtureDir() / (name + ".bin");
        const auto encoded = Encode(Decode(NrbfTest::ReadFile(fixture)));
        const auto path = _dir / (name + ".bin");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(encoded.data()),
                                                     static_cast<std::streamsize>(encoded.size()));
        ours += " " + path.string();
        theirs += " " + fixture.string();
        reserialize += " " + path.string() + " " + (_dir / (name + ".again")).string();
    }
    auto strip = [](std::string text) {  // the "=== file" lines name different paths
        std::istringstream in(text);
        std::string line, out;
        while (std::getline(in, line))
            if (line.rfind("=== ", 0) != 0) out += line + "\n";
        return out;
    };
    const std::string described = Peer("describe" + ours);
    EXPECT_EQ(strip(described), strip(Peer("describe" + theirs)));
    EXPECT_NE(described.find("Fixtures.Dog"), std::string::npos);
    Peer("reserialize" + reserialize);
    for (const auto& name : NrbfTest::FixtureNames())
        EXPECT_EQ(NrbfTest::ReadFile(_dir / (name + ".again")), NrbfTest::ReadFile(NrbfTest::FixtureDir() / (name + ".bin")))
            << name;
}

}  // namespace
