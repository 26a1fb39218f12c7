#include "game/server/StarDataManager.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "game/server/NetworkManager.h"
#include "game/server/StarActiveManager.h"

namespace Kvo::Tamarisk {

Engine::Ref<StarDataManager> StarDataManager::_instance;

StarDataManager* StarDataManager::Instance() { return _instance.Get(); }

void StarDataManager::Awake() { _instance = this; }

void StarDataManager::CheckNewRecord(int grade, int stage, int level, int curStar) {
    // A level outside the record (a test level past the fifth, a stage past the sixth) has no
    // slot to keep its stars in; it is said once and the game goes on.
    if (grade < 0 || grade >= MAX_GRADE || stage < 0 || stage >= MAX_STAGE || level < 0 || level >= MAX_LEVEL) {
        Engine::Log::Error("[StarDataManager] CheckNewRecord: grade " + std::to_string(grade) + ", stage " + std::to_string(stage) +
                           ", level " + std::to_string(level) + " has no place in the star record; nothing is kept");
        return;
    }
    int& best = starDatas.at(static_cast<std::size_t>(grade)).at(static_cast<std::size_t>(stage)).at(static_cast<std::size_t>(level));
    if (best >= curStar) return;
    best = curStar;
    SendStarData(grade, stage, level);
}

void StarDataManager::SendStarData(int grade, int stage, int level) {
    const std::string g = "grade" + std::to_string(grade + 1);
    const std::string s = "stage" + std::to_string(stage + 1);
    if (!jsonData.is_object()) jsonData = nlohmann::json::object();
    auto& gradeObject = jsonData[g];
    if (!gradeObject.is_object()) gradeObject = nlohmann::json::object();
    auto& levels = gradeObject[s];
    if (!levels.is_array() || levels.size() < MAX_LEVEL) {
        nlohmann::json fresh = nlohmann::json::array({0, 0, 0, 0, 0});
        if (levels.is_array())
            for (std::size_t i = 0; i < levels.size(); ++i) fresh[i] = levels[i];
        levels = std::move(fresh);
    }
    levels[static_cast<std::size_t>(level)] =
        starDatas[static_cast<std::size_t>(grade)][static_cast<std::size_t>(stage)][static_cast<std::size_t>(level)];
    SendToServer();
}

void StarDataManager::SendToServer() {
    Engine::Log::Info("[송신할 데이터] " + jsonData.dump());
    // Through the outbox: the record waits on disk, merged with the best of what waits
    // there, until the service has answered it.
    NetworkManager::SaveStarRecord(jsonData);
}

void StarDataManager::HandleSendReply(const std::string& text) {
    try {
        const auto reply = Engine::ParseJson(text);
        if (reply.value("code", 0) == 1) Engine::Log::Info("[송신 성공]");
        else Engine::Log::Warning("[송신 실패] " + reply.value("error", std::string()));
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("[송신 중 알 수 없는 오류] ") + e.what());
    }
}

void StarDataManager::GetStarData() {
    if (NetworkManager* network = NetworkManager::Instance()) {
        ++_fetchesInFlight;
        network->StartRoutine(GetFromServer());
    }
}

Engine::Routine StarDataManager::GetFromServer() {
    Engine::WebForm form;
    form.Add("uuid", NetworkManager::uuid).Add("gameId", std::to_string(NetworkManager::gameId));
    Engine::Ref<StarDataManager> self(this);
    // Named before it is awaited: g++ 12 mishandles temporaries inside a co_await.
    Engine::Routine call = NetworkManager::GameConnect(getPath, std::move(form), [self](const std::string& text) {
        if (self) self->HandleFetchReply(text);
    });
    co_await std::move(call);
    if (self) --self->_fetchesInFlight;
}

void StarDataManager::HandleFetchReply(const std::string& text) {
    try {
        const auto reply = Engine::ParseJson(text);
        if (reply.value("code", 0) != 1) {
            Engine::Log::Warning("[수신 실패] " + reply.value("error", std::string()));
            return;
        }
        const auto content = reply.at("data").at("progDetailContent");
        const auto record = Engine::ParseJson(content.is_string() ? content.get<std::string>() : content.dump());
        // A pupil with no record yet gets an empty one, so later saves have an object to
        // fill (a record that is not an object would leave nothing to save into).
        jsonData = record.is_object() ? record : nlohmann::json::object();
        for (int g = 0; g < MAX_GRADE; ++g)
            for (int s = 0; s < MAX_STAGE; ++s)
                for (int l = 0; l < MAX_LEVEL; ++l) {
                    int value = 0;
                    const std::string gk = "grade" + std::to_string(g + 1), sk = "stage" + std::to_string(s + 1);
                    if (jsonData.contains(gk) && jsonData[gk].is_object() && jsonData[gk].contains(sk)) {
                        const auto& levels = jsonData[gk][sk];
                        if (levels.is_array() && static_cast<std::size_t>(l) < levels.size() && levels[l].is_number())
                            value = levels[l].get<int>();
                    }
                    starDatas[g][s][l] = value;
                }
        if (Engine::World* world = Engine::World::Current())
            for (auto* active : world->FindObjectsOfType<StarActiveManager>()) active->InitStars();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("[수신 중 알 수 없는 오류] ") + e.what());
    }
}

TAMARISK_REFLECT_CLASS(StarDataManager, "Kvo.Tamarisk.StarDataManager") {
    using T = StarDataManager;
    type.Base<Engine::Behaviour>().Field("sendPath", &T::sendPath).Field("getPath", &T::getPath);
}

}  // namespace Kvo::Tamarisk
