// Reference pictures of the lobby at 1280x800: the lobby itself, each popup over the greyed
// backdrop (the level cards with a star record), the settings and a tutorial page. A change
// to the lobby's look shows here first; TAMARISK_UPDATE_REFERENCES=1 writes them anew.

#include "tests/game/windows/LobbyHarness.h"

#include "engine/render/Renderer.h"
#include "game/server/StarDataManager.h"
#include "game/windows/TamWindow_StageTutorial.h"
#include "tests/support/ImageCompare.h"

namespace {

using namespace Kvo::Tamarisk;
using TestSupport::LobbyHarness;
using Popup = TamWindow_Lobby::ePopupType;

const std::filesystem::path kPictures = TAMARISK_SOURCE_DIR "/tests/game/windows/pictures";

class LobbyPicturesTest : public ::testing::Test {
protected:
    LobbyPicturesTest() {
        g.OpenLobby();
        NetworkManager::userName = "김하늘";
        NetworkManager::schoolName = "해오름초등학교";
        NetworkManager::className = "1학년 1반";
        NetworkManager::isLogin = true;
        StarDataManager::Grid grid{};
        grid[0][0] = {3, 2, 1, 0, 0};
        StarDataManager::Instance()->SetStarDatas(grid);
    }
    // The same frame count every time, so the dinosaur stands the same way in each picture.
    std::string Picture(const std::string& name) {
        g.StepSeconds(0.75f);
        return TestSupport::MatchReferenceIn(kPictures, g.h.Renderer().ReadFrame(), name, 3, 60);
    }
    LobbyHarness g;
};

TEST_F(LobbyPicturesTest, TheLobbyAndEachOfItsPopups) {
    EXPECT_EQ(Picture("Lobby"), "");
    // The sign-in shows only to a pupil not signed in yet.
    NetworkManager::isLogin = false;
    g.LobbyWindow()->OpenPopup(Popup::Login);
    EXPECT_EQ(Picture("LobbyLogin"), "");
    NetworkManager::isLogin = true;
    struct Case {
        Popup popup;
        const char* name;
    };
    for (const Case c : {Case{Popup::SignUp, "LobbySignUp"}, Case{Popup::Stage, "LobbyStages"},
                         Case{Popup::Rank, "LobbyRecord"}, Case{Popup::Info, "LobbyInfo"}}) {
        g.LobbyWindow()->OpenPopup(c.popup);
        EXPECT_EQ(Picture(c.name), "");
    }
    g.LobbyWindow()->OnClickStage_Select(1);
    EXPECT_EQ(Picture("LobbyLevels"), "");
    g.LobbyWindow()->OnClickSettings_Open();
    EXPECT_EQ(Picture("LobbySettings"), "");
}

TEST_F(LobbyPicturesTest, ATutorialPage) {
    TamWindow_StageTutorial::Instance()->LobbyGameTutorial();
    g.Press("OnRightPage");
    EXPECT_EQ(Picture("LobbyTutorialPage2"), "");
}

}  // namespace
