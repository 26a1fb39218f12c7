// How OpenAL starts in a process: a machine without sound leaves the terminal quiet (the
// engine's one line says that the game runs without sound), and a process that only mixes
// into memory loads no sound server's client library. Each case runs in a child process
// of its own, since OpenAL Soft reads its settings once per process.
#include "backends/openal/OpenALDevice.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using Backends::OpenALDevice;

namespace {

bool Loaded(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

class OpenALStart : public ::testing::Test {
protected:
    // The child re-runs this program up to the case, so it starts with OpenAL untouched.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

// Whether or not the machine has an output, opening the default one prints nothing of the
// audio libraries' own (ALSA's "ALSA lib ..." lines, OpenAL's "AL lib: (EE) ..."); without
// one, the engine's warning is the only word about it.
TEST_F(OpenALStart, OpeningTheDefaultOutputPrintsNothingOfTheLibrariesOwn) {
    ::unsetenv("ALSOFT_LOGLEVEL");
    EXPECT_EXIT(
        {
            Engine::Engine engine;
            Engine::LogCapture log;
            Backends::UseOpenALAudio(engine.GetAudio());
            const auto warnings = log.Lines(Engine::LogLevel::Warning);
            const bool silent = engine.GetAudio().Device().Name() == "silent";
            const bool said = warnings.size() == 1 && warnings[0].ends_with("; the game runs without sound");
            // The settings it started with are not left for programs this one starts.
            const bool restored = std::getenv("ALSOFT_LOGLEVEL") == nullptr;
            std::_Exit(restored && (silent ? said : warnings.empty()) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

// Asking for the libraries' messages still gets them.
TEST_F(OpenALStart, ALogLevelSetByTheUserIsLeftAlone) {
    ::setenv("ALSOFT_LOGLEVEL", "3", 1);
    EXPECT_EXIT(
        {
            auto device = OpenALDevice::OpenLoopback();
            const char* level = std::getenv("ALSOFT_LOGLEVEL");
            std::_Exit(device && level && std::string(level) == "3" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "(AL lib: |\\[ALSOFT\\])");
    ::unsetenv("ALSOFT_LOGLEVEL");
}

TEST_F(OpenALStart, ALoopbackOnlyProcessMixesWithoutTheSystemsOutputs) {
    ::unsetenv("ALSOFT_DRIVERS");
    EXPECT_EXIT(
        {
            const bool first = OpenALDevice::UseLoopbackOnly();
            auto device = OpenALDevice::OpenLoopback();
            const bool mixes = device != nullptr;
            // OpenAL loads JACK's client library only to start that output (the sound
            // server's library may be linked in by others, so it tells nothing).
            const bool noServer = !Loaded("libjack");
            // Too late once OpenAL has started.
            const bool late = !OpenALDevice::UseLoopbackOnly();
            const bool restored = std::getenv("ALSOFT_DRIVERS") == nullptr;
            std::_Exit(first && mixes && noServer && late && restored ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
