// The desktop window search on a real X server (Xvfb, started for the test and ended by
// it): the SDL window is found by its title and by this process's id, its rectangle reads
// and moves, and every search finds none on the headless and null platforms.
#include "backends/gl/HeadlessPlatform.h"
#include "backends/sdl/SdlPlatform.h"
#include "engine/Engine.h"
#include "framework/util/KUtilWindow.h"
#include "tests/support/Shell.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// SDL's X11 driver opens the session bus through libdbus, which keeps a buffer until the
// process ends unless dbus_shutdown is called (SDL 2.26 never calls it): not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace KU = Kvo::KUtil;

namespace {

// An X server of its own on a display it picks (-displayfd), for the length of a test.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (!TestSupport::OnPath("Xvfb")) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int failed = posix_spawnp(&_pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (failed != 0) {
            _pid = 0;
            ::close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&wait, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) _display = ":" + number;
    }
    ~VirtualDisplay() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    const std::string& Name() const { return _display; }

private:
    pid_t _pid = 0;
    std::string _display;
};

class SdlWindowSearch : public ::testing::Test {
protected:
    void SetUp() override {
        if (server.Name().empty()) GTEST_SKIP() << "no Xvfb to start";
        const char* display = std::getenv("DISPLAY");
        if (display) oldDisplay = display;
        setenv("DISPLAY", server.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        Engine::PlatformSettings settings;
        settings.title = "공룡 박물관 - window search";
        settings.width = 320;
        settings.height = 200;
        settings.vsync = false;
        // Multisampled frames through Mesa's X11 software path leave LeakSanitizer's end-of-run
        // scan reading a garbage thread-local range (it crashes under ctest); the window search
        // needs no smooth edges, and the pictures are tested on the offscreen driver.
        settings.samples = 0;
        std::string error;
        auto platform = Backends::CreateSdlPlatform(settings, &error);
        ASSERT_NE(platform, nullptr) << error;
        engine = std::make_unique<Engine::Engine>(Engine::EngineSettings{}, std::move(platform));
        engine->Step();
    }
    void TearDown() override {
        engine.reset();
        if (oldDisplay.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", oldDisplay.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
    }

    VirtualDisplay server;
    std::string oldDisplay;
    std::unique_ptr<Engine::Engine> engine;
};

TEST_F(SdlWindowSearch, TheWindowIsFoundByTitleAndByProcessAndMoves) {
    Engine::Platform& platform = engine->GetPlatform();
    ASSERT_TRUE(platform.CanSearchWindows());
    const std::intptr_t byTitle = KU::FindWindow("공룡 박물관 - window search");
    ASSERT_NE(byTitle, 0);
    EXPECT_EQ(KU::FindWindow("공룡 박물관"), 0) << "the whole title, not a part of it";
    EXPECT_EQ(KU::FindWindow(""), 0);

    const int self = static_cast<int>(::getpid());
    EXPECT_EQ(KU::GetWindowThreadProcessId(byTitle), self);
    EXPECT_TRUE(KU::IsWindowVisible(byTitle));
    EXPECT_EQ(KU::WindowHandleByProcessID(self), byTitle);
    EXPECT_EQ(KU::SelectedProcessWindowHandle(), byTitle);
    EXPECT_EQ(KU::GetWinHandle(self), byTitle);

    KU::WinRect rect;
    ASSERT_TRUE(KU::GetWindowRect(byTitle, rect));
    EXPECT_EQ(rect.Right - rect.Left, 320);
    EXPECT_EQ(rect.Bottom - rect.Top, 200);
    EXPECT_EQ(KU::GetWindowRect(self), rect);

    ASSERT_TRUE(KU::SetWindowRect(self, 40, 30, 300, 150));
    EXPECT_EQ(KU::GetWindowRect(self), (KU::WinRect{40, 30, 340, 180}));

    int seen = 0;
    bool sawOurs = false;
    EXPECT_TRUE(KU::EnumWindows([&](std::intptr_t hwnd) {
        ++seen;
        sawOurs = sawOurs || hwnd == byTitle;
        return true;
    }));
    EXPECT_TRUE(sawOurs);
    EXPECT_FALSE(KU::EnumWindows([](std::intptr_t) { return false; })) << "stopped at the first";
    EXPECT_GE(seen, 1);

    KU::WinRect untouched{1, 2, 3, 4};
    EXPECT_FALSE(KU::GetWindowRect(byTitle + 12345, untouched));
    EXPECT_EQ(untouched, (KU::WinRect{1, 2, 3, 4}));
    EXPECT_EQ(KU::GetWindowThreadProcessId(0), 0);
}

TEST(WindowSearchWithoutADesktop, FindsNoneAtOnceHeadlessAndWithNoEngine) {
    EXPECT_EQ(KU::WindowHandleByProcessID(static_cast<int>(::getpid())), 0) << "no engine";
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<Engine::Platform> platform;
        if (kind == 0) platform = std::make_unique<Engine::NullPlatform>();
        else platform = std::make_unique<Backends::HeadlessPlatform>(Engine::Vector2Int{64, 64});
        const std::string name = platform->Name();
        Engine::Engine engine(Engine::EngineSettings{}, std::move(platform));
        EXPECT_FALSE(engine.GetPlatform().CanSearchWindows()) << name;
        EXPECT_TRUE(engine.GetPlatform().DesktopWindows().empty()) << name;
        EXPECT_EQ(KU::FindWindow("Tamarisk"), 0) << name;
        EXPECT_EQ(KU::WindowHandleByProcessID(static_cast<int>(::getpid())), 0) << name;
        EXPECT_EQ(KU::GetWindowRect(static_cast<int>(::getpid())), KU::WinRect{}) << name;
        EXPECT_FALSE(KU::SetWindowRect(static_cast<int>(::getpid()), 0, 0, 10, 10)) << name;
        EXPECT_FALSE(KU::SetWindowPos(1, 0, 0, 0, 10, 10, 0)) << name;
    }
}

}  // namespace
