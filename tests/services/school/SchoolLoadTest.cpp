// The load generator against a real service: its pupils sign in, save and report, and every
// acknowledged save is found again when it reads the records back.
#include <gtest/gtest.h>

#include <sstream>

#include "services/school/SchoolLoad.h"
#include "tests/services/school/SchoolTestServer.h"

namespace {

TEST(SchoolLoadTest, PupilsPlayAndNoAcknowledgedSaveIsLost) {
    SchoolTest::SchoolTestServer server;
    School::LoadOptions options;
    options.port = server.service->HttpPort();
    options.pupils = 12;
    options.connections = 4;
    options.seconds = 3;
    options.speed = 60;  // a minute of school a second: a level cleared every one to two seconds
    options.signInSeconds = 0.2;
    School::SchoolLoad::PreparePupils(*server.database, options, server.clock);
    std::ostringstream progress;
    const School::LoadResult result = School::SchoolLoad::Run(options, progress);
    EXPECT_EQ(result.failures, 0u);
    // Sign-in and user information for each, then at least one clear (two saves) and a report.
    EXPECT_GE(result.requests, 12u * 5);
    EXPECT_GE(result.savesAcknowledged, 12u * 2);
    EXPECT_EQ(result.savesLost, 0u);
    EXPECT_GT(result.p99Ms, 0);
    for (std::size_t i = 1; i <= options.pupils; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "load%06zu", i);
        const auto pupil = server.database->FindLogin(id);
        ASSERT_TRUE(pupil) << id;
        EXPECT_GE(server.database->LastProgress(pupil->userNo).level, 1) << id;
    }
}

}  // namespace
