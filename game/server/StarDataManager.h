// The pupil's star record: the best star count (0 to 3) of every level, as the grid the game
// reads ([grade][stage][level], from 0) and as the JSON document the school service keeps
// ({"grade1": {"stage2": [0, 3, 2, 0, 0]}}). A better result raises one level and sends the
// whole document; a fetch after sign-in replaces both forms.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/ReflectFriend.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>

namespace Kvo::Tamarisk {

class StarDataManager : public Engine::Behaviour {
public:
    static constexpr int MAX_GRADE = 6;
    static constexpr int MAX_STAGE = 6;
    static constexpr int MAX_LEVEL = 5;
    using Grid = std::array<std::array<std::array<int, MAX_LEVEL>, MAX_STAGE>, MAX_GRADE>;

    // The component made last (none once destroyed).
    static StarDataManager* Instance();

    const Grid& StarDatas() const { return starDatas; }
    void SetStarDatas(const Grid& grid) { starDatas = grid; }
    const nlohmann::json& JsonData() const { return jsonData; }

    // Raises the level's record and sends the document when curStar beats it (never lowers).
    void CheckNewRecord(int grade, int stage, int level, int curStar);
    // Copies one grid value into the document and sends the whole document.
    void SendStarData(int grade, int stage, int level);
    // Fetches the record from the school service.
    void GetStarData();
    // A fetch is under way (its reply will replace the record when it comes).
    bool IsFetching() const { return _fetchesInFlight > 0; }

    // The save call's reply, handled where it arrives (the server link's outbox).
    static void HandleSendReply(const std::string& text);

    std::string sendPath = "game/prog/detail/save";
    std::string getPath = "game/get/prog/detail";

protected:
    void Awake() override;

private:
    void SendToServer();
    Engine::Routine GetFromServer();
    void HandleFetchReply(const std::string& text);

    Grid starDatas{};
    nlohmann::json jsonData = nlohmann::json::object();
    int _fetchesInFlight = 0;

    static Engine::Ref<StarDataManager> _instance;
    TAMARISK_REFLECT_FRIEND(StarDataManager);
};

}  // namespace Kvo::Tamarisk
