#include "game/server/NetworkManager.h"

#include "engine/Engine.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/server/ErrorJson.h"
#include "game/server/LogInPanel.h"
#include "game/server/PopupManager.h"
#include "game/server/StarDataManager.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>
#include <stdexcept>

namespace Kvo::Tamarisk {

namespace {

constexpr const char* Tag = "[NetworkManager] ";
constexpr const char* ShutdownMessage = "종료시간이 되어 게임이 종료됩니다.";
// Said once a run when the outbox cannot be written (a full disk): the saves are still sent
// while the game runs, but what has not gone out when it quits is lost.
constexpr const char* CannotKeepProgressMessage = "이 기기에 진행 상황을 저장할 수 없어요. 선생님께 알려 주세요.";
// Outbox sends under way at once: enough to drain a backlog, few enough to be polite.
constexpr int MaxOutboxInFlight = 4;

// The reply's "code"; missing or not a number counts as 0.
int CodeOf(const nlohmann::json& reply) {
    if (!reply.is_object()) return 0;
    auto it = reply.find("code");
    if (it == reply.end()) return 0;
    if (it->is_number_integer()) return it->get<int>();
    if (it->is_number()) return static_cast<int>(it->get<double>());
    return 0;
}

std::string TextOf(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return {};
    const auto& v = j[key];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();
}

// A top-level integer of the reply; missing is 0, a number in text is read, anything else
// is an error.
int IntOf(const nlohmann::json& j, const char* key) {
    if (!j.contains(key) || j[key].is_null()) return 0;
    const auto& v = j[key];
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_string()) return std::stoi(v.get<std::string>());
    throw std::invalid_argument(std::string("\"") + key + "\" is not an integer");
}

bool BoolOf(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "true" || s == "True") return true;
        if (s == "false" || s == "False") return false;
    }
    throw std::invalid_argument("\"isGuest\" is not a boolean");
}

std::mt19937& Jitter() {
    static std::mt19937 random{std::random_device{}()};
    return random;
}

bool IsTwoDigits(const std::string& t, std::size_t at) {
    return at + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[at])) &&
           std::isdigit(static_cast<unsigned char>(t[at + 1]));
}

int DaysIn(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

// --- LocalDateTime -----------------------------------------------------------------

LocalDateTime LocalDateTime::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

LocalDateTime LocalDateTime::ParseExact(const std::string& t) {
    // yyyy-MM-dd HH:mm
    const bool shape = t.size() == 16 && IsTwoDigits(t, 0) && IsTwoDigits(t, 2) && t[4] == '-' && IsTwoDigits(t, 5) &&
                       t[7] == '-' && IsTwoDigits(t, 8) && t[10] == ' ' && IsTwoDigits(t, 11) && t[13] == ':' &&
                       IsTwoDigits(t, 14);
    if (!shape) throw std::invalid_argument("'" + t + "' is not a date and time of the form yyyy-MM-dd HH:mm");
    LocalDateTime d;
    d.year = std::stoi(t.substr(0, 4));
    d.month = std::stoi(t.substr(5, 2));
    d.day = std::stoi(t.substr(8, 2));
    d.hour = std::stoi(t.substr(11, 2));
    d.minute = std::stoi(t.substr(14, 2));
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month) || d.hour > 23 ||
        d.minute > 59)
        throw std::invalid_argument("'" + t + "' is not a valid date and time");
    return d;
}

// --- settings and plumbing -------------------------------------------------------------

void NetworkManager::Configure(NetworkSettings settings) {
    s_settings = std::make_unique<NetworkSettings>(std::move(settings));
    s_outbox.reset();
}

const NetworkSettings& NetworkManager::Settings() {
    if (!s_settings)
        s_settings = std::make_unique<NetworkSettings>(NetworkSettings::FromSettings(Engine::Settings::Global()));
    return *s_settings;
}

ServerOutbox& NetworkManager::Outbox() {
    if (!s_outbox) {
        s_outbox = std::make_unique<ServerOutbox>(Settings().OutboxFolder());
        s_outbox->Load();
    }
    return *s_outbox;
}

void NetworkManager::ResetSession() {
    userNo.reset();
    uuid.clear();
    userName.clear();
    schoolName.clear();
    className.clear();
    isLogin = isLoginning = isGuestLogin = false;
    shutDownStartDateTime = shutDownEndDateTime = LocalDateTime::MinValue();
    OnLastStage = nullptr;
    Clock = &LocalDateTime::Now;
    s_settings.reset();
    s_outbox.reset();
}

void NetworkManager::QuitApplication() {
    QuitGame(false);
    if (auto* engine = Engine::Engine::Current()) engine->Quit();
}

Engine::WebRequest NetworkManager::Post(const std::string& url, const Engine::WebForm& form) {
    return Engine::WebRequest::PostForm(url, form, RequestOptions());
}

Engine::WebRequestOptions NetworkManager::RequestOptions() {
    Engine::WebRequestOptions options;
    options.timeoutSeconds = Settings().requestTimeoutSeconds;
    options.caFile = Settings().caFile;
    return options;
}

double NetworkManager::RetryPause(int failures) {
    const NetworkSettings& s = Settings();
    const double full = std::min(s.retryPauseCapSeconds, s.retryPauseSeconds * std::pow(2.0, std::max(0, failures - 1)));
    // Up to half taken off at random, so that many clients do not retry in step.
    std::uniform_real_distribution<double> share(0.5, 1.0);
    return full * share(Jitter());
}

// --- requests ----------------------------------------------------------------------------

Engine::Routine NetworkManager::Attempts(std::string url, Engine::WebForm data, Action action, Action errorAction) {
    Engine::WebResponse reply;
    for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
        // Named before it is awaited: g++ 12 mishandles temporaries inside a co_await.
        Engine::WebRequest request = Post(url, data);
        reply = co_await request;
        if (reply.result == Engine::WebResult::Success) {
            if (action) action(reply.text);
            co_return;
        }
        if (attempt == MaxAttempts) break;
        co_await Engine::WaitForSecondsRealtime{static_cast<float>(RetryPause(attempt))};
    }
    Engine::Log::Warning(std::string(Tag) + url + " 요청이 " + std::to_string(MaxAttempts) + "번 모두 실패했습니다: " +
                         (reply.error.empty() ? "HTTP " + std::to_string(reply.status) : reply.error));
    if (!errorAction) co_return;
    try {
        const auto body = Engine::ParseJson(reply.text);
        errorAction(TextOf(body, "status"));
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string(Tag) + "실패한 응답을 읽을 수 없습니다: " + e.what());
    }
}

Engine::Routine NetworkManager::GameConnect(std::string path, Engine::WebForm data, Action action, Action errorAction) {
    Engine::Routine attempts = Attempts(gameUrl() + path, std::move(data), std::move(action), std::move(errorAction));
    co_await std::move(attempts);
}

Engine::Routine NetworkManager::TempGameConnect(std::string path, Engine::WebForm data, Action action,
                                                Action errorAction) {
    Engine::WebRequest request = Post(Settings().testServerUrl + path, data);
    Engine::WebResponse reply = co_await request;
    if (reply.result == Engine::WebResult::Success) {
        if (action) action(reply.text);
        co_return;
    }
    Engine::Routine counted = GameConnect(std::move(path), std::move(data), std::move(action), std::move(errorAction));
    co_await std::move(counted);
}

Engine::Routine NetworkManager::DownLoadConnect(std::string path, Engine::WebForm data, DownloadAction action,
                                                Action) {
    Engine::WebRequest request = Post(gameUrl() + path, data);
    Engine::WebResponse reply = co_await request;
    if (reply.result == Engine::WebResult::Success && action) action(reply);
}

// --- sign-in -----------------------------------------------------------------------------

void NetworkManager::AndroidLogin(bool isGuest) {
    if (isLoginning) return;
    NetworkManager* self = Instance();
    if (!self) return;
    isLoginning = true;
    self->StartRoutine(LoginRoutine(isGuest));
}

Engine::Routine NetworkManager::LoginRoutine(bool isGuest) {
    Engine::Ref<LogInPanel> panel = LogInPanel::FindActive();
    Engine::WebForm form;
    form.Add("gameNo", std::to_string(gameId));
    if (isGuest) {
        form.Add("loginId", Settings().guestLoginId).Add("loginPw", Settings().guestPassword);
    } else {
        form.Add("loginId", panel ? panel->IdText() : std::string());
        form.Add("loginPw", panel ? panel->PasswordText() : std::string());
    }
    auto answered = std::make_shared<bool>(false);
    Engine::Routine call = GameConnect("game/login", std::move(form), [panel, isGuest, answered](const std::string& text) {
        *answered = true;
        try {
            const auto reply = Engine::ParseJson(text);
            const int code = CodeOf(reply);
            if (code == -2) {
                if (auto* popup = PopupManager::Instance()) popup->PopupOpen(false, TextOf(reply, "error"), &QuitApplication, {});
            } else if (code == -1) {
                if (panel) panel->ErrorPopup(TextOf(reply, "error"));
                isLoginning = false;
            } else if (code == 1) {
                uuid = TextOf(reply.at("data"), "uuid");
                if (panel) panel->GetNode()->SetActive(false);
                if (!isGuest)
                    if (auto* stars = StarDataManager::Instance()) stars->GetStarData();
            }
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string(Tag) + "game/login 응답을 읽을 수 없습니다: " + e.what());
            // Nothing came of this press: the buttons work again rather than staying dead.
            isLoginning = false;
        }
    });
    co_await std::move(call);
    // A sign-in that never got through (every attempt failed) can be tried again too.
    if (!*answered) isLoginning = false;
}

void NetworkManager::Login() {
    if (uuid.empty()) uuid = getUUid();
    if (NetworkManager* self = Instance()) self->StartRoutine(UserInfoRoutine());
}

Engine::Routine NetworkManager::UserInfoRoutine() {
    Engine::WebForm form;
    form.Add("gameNo", std::to_string(gameId)).Add("uuid", uuid);
    Engine::Routine call = GameConnect("game/userInfo", std::move(form), &HandleUserInfo);
    co_await std::move(call);
}

void NetworkManager::HandleUserInfo(const std::string& text) {
    try {
        const auto reply = Engine::ParseJson(text);
        const int code = CodeOf(reply);
        if (code == -1) {
            if (auto* popup = PopupManager::Instance()) popup->PopupOpen(false, TextOf(reply, "error"), &QuitApplication, {});
            return;
        }
        if (code != 1) return;
        const auto& data = reply.at("data");
        isLogin = true;
        userNo = TextOf(data, "userNo");
        uuid = TextOf(data, "uuid");
        Outbox().SignedIn(*userNo, uuid);
        LogTime();
        isGuestLogin = BoolOf(data.at("isGuest"));
        userName = TextOf(data, "name");
        schoolName = TextOf(data, "schoolName");
        className = TextOf(data, "className");
        if (reply.contains("endTime") && reply.contains("startTime")) {
            auto today = [] {
                const LocalDateTime now = Clock();
                char date[16];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d", now.year, now.month, now.day);
                return std::string(date);
            };
            shutDownEndDateTime = LocalDateTime::ParseExact(today() + " " + TextOf(reply, "endTime"));
            shutDownStartDateTime = LocalDateTime::ParseExact(today() + " " + TextOf(reply, "startTime"));
        }
        const int lastGrade = IntOf(reply, "lastGrade");
        const int lastStage = IntOf(reply, "lastStage");
        const int lastLevel = IntOf(reply, "lastLevel");
        if (lastGrade != 0 || lastStage != 0 || lastLevel != 0) {
            TamNetDataCenter::Stage = lastStage;
            if (OnLastStage) OnLastStage(lastStage);
        }
        if (!isGuestLogin)
            if (auto* stars = StarDataManager::Instance()) stars->GetStarData();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string(Tag) + "game/userInfo 응답을 처리하지 못했습니다: " + e.what());
    }
}

// --- progress and session reports -------------------------------------------------------

void NetworkManager::StageClear(int grade, int stage, int level) {
    if (!userNo || userNo->empty()) return;
    Outbox().AddProgress(*userNo, uuid, grade, stage, level);
    if (NetworkManager* self = Instance()) self->PumpOutbox();
}

void NetworkManager::SaveStarRecord(const nlohmann::json& record) {
    Outbox().AddStars(uuid, userNo.value_or(std::string()), record);
    if (NetworkManager* self = Instance()) self->PumpOutbox();
}

void NetworkManager::LogTime() {
    if (NetworkManager* self = Instance()) self->StartRoutine(LogTimeCo());
}

Engine::Routine NetworkManager::LogTimeCo() {
    for (;;) {
        QuitGame(false);
        co_await Engine::WaitForSecondsRealtime{60.0f};
    }
}

void NetworkManager::QuitGame(bool) {
    if (!userNo || userNo->empty()) return;
    NetworkManager* self = Instance();
    if (!self) return;
    Engine::WebForm form;
    form.Add("userNo", *userNo).Add("gameNo", std::to_string(gameId)).Add("uuid", uuid);
    self->StartRoutine(GameConnect("game/over", std::move(form), [](const std::string& text) {
        try {
            (void)CodeOf(Engine::ParseJson(text));
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string(Tag) + "game/over 응답을 읽을 수 없습니다: " + e.what());
        }
    }));
}

// --- the outbox ---------------------------------------------------------------------------

void NetworkManager::PumpOutbox() {
    ServerOutbox& outbox = Outbox();
    int inFlight = 0;
    for (const auto& e : outbox.Entries()) inFlight += e.inFlight ? 1 : 0;
    const double now = Engine::Time::UnscaledTime();
    for (auto& e : outbox.Entries()) {
        if (inFlight >= MaxOutboxInFlight) break;
        if (e.inFlight || e.waitingForSignIn || e.notBefore > now) continue;
        e.inFlight = true;
        ++inFlight;
        StartRoutine(SendOutboxEntry(e.id));
    }
}

Engine::Routine NetworkManager::SendOutboxEntry(std::uint64_t id) {
    ServerOutbox& outbox = Outbox();
    ServerOutbox::Entry* entry = outbox.Find(id);
    if (!entry) co_return;
    const std::uint64_t revision = entry->revision;
    const std::string path = entry->path;
    Engine::WebForm form;
    if (entry->IsStars()) {
        form.Add("gameId", std::to_string(gameId)).Add("starData", entry->starRecord.dump()).Add("uuid", entry->uuid);
    } else {
        for (const auto& [k, v] : entry->fields) form.Add(k, v);
        // The service takes a save only with the pupil's live session; the entry's session is
        // the newest one (a sign-in moves it on), also for entries from older outbox files.
        const bool carriesSession = std::any_of(entry->fields.begin(), entry->fields.end(),
                                                [](const auto& field) { return field.first == "uuid"; });
        if (!carriesSession) form.Add("uuid", entry->uuid);
    }
    Engine::WebRequest request = Post(gameUrl() + path, form);
    const Engine::WebResponse reply = co_await request;

    // The outbox may have been read again or changed meanwhile: look the entry up anew.
    ServerOutbox& now = Outbox();
    entry = now.Find(id);
    if (!entry) co_return;
    entry->inFlight = false;
    if (reply.result != Engine::WebResult::Success) {
        ++entry->attempts;
        entry->notBefore = Engine::Time::UnscaledTime() + RetryPause(entry->attempts);
        co_return;
    }
    int code = 0;
    std::string error;
    try {
        const auto body = Engine::ParseJson(reply.text);
        code = CodeOf(body);
        error = TextOf(body, "error");
    } catch (const std::exception&) {
        // An answer that cannot be read is no answer: the service may not have stored it.
        ++entry->attempts;
        entry->notBefore = Engine::Time::UnscaledTime() + RetryPause(entry->attempts);
        Engine::Log::Warning(std::string(Tag) + path + " 응답이 JSON이 아니어서 다시 보냅니다");
        co_return;
    }
    if (path == "game/prog/detail/save") StarDataManager::HandleSendReply(reply.text);
    else Engine::Log::Info(std::string(Tag) + path + " 응답: " + (code == 1 ? "성공" : error));

    // A save refused while its pupil has no live session is not lost: sent again at once
    // with the pupil's current session when this run has signed them in again, else held
    // until they sign in (a shared tablet, the next day).
    if (code == -1 && !entry->userNo.empty()) {
        const bool samePupil = userNo && *userNo == entry->userNo;
        if (samePupil && entry->uuid != uuid) {
            now.SignedIn(*userNo, uuid);
            co_return;
        }
        if (!samePupil) {
            entry->waitingForSignIn = true;
            co_return;
        }
    }
    if (entry->revision != revision) co_return;  // a newer record was merged in: send that too
    now.Remove(id);
}

// --- the frame -----------------------------------------------------------------------------

void NetworkManager::Awake() {
    SingletonDonDestoryComponent::Awake();
    if (!IsTheInstance()) return;
    // Saves left from an earlier run go out as soon as the service can be reached.
    Outbox();
}

void NetworkManager::Update() {
    if (!IsTheInstance()) return;
    if (isLogin) CheckShutdownWindow();
    ServerOutbox& outbox = Outbox();
    outbox.RetrySaveIfDue(Engine::Time::UnscaledTime());
    // The box shows one message at a time: the notice waits for it to be free.
    if (outbox.WriteFailureUntold())
        if (auto* popup = PopupManager::Instance(); popup && !popup->IsOpen()) {
            popup->PopupOpen(false, CannotKeepProgressMessage, [] {
                if (auto* box = PopupManager::Instance()) box->ClosePopup();
            });
            outbox.MarkWriteFailureTold();
        }
    if (!outbox.Entries().empty()) PumpOutbox();
}

void NetworkManager::CheckShutdownWindow() {
    const LocalDateTime now = Clock();
    const LocalDateTime& start = shutDownStartDateTime;
    const LocalDateTime& end = shutDownEndDateTime;
    const bool open = start > end ? (now >= start || now <= end) : (start <= now && end >= now);
    if (!open) return;
    if (auto* popup = PopupManager::Instance()) popup->PopupOpen(false, ShutdownMessage, &QuitApplication, {});
}

void NetworkManager::OnApplicationQuit() {
    if (!IsTheInstance()) return;
    QuitGame(false);
    // A last try for saves that could not be written: room may have been made meanwhile.
    if (s_outbox && s_outbox->HasUnsavedChanges()) s_outbox->Save();
}

TAMARISK_REFLECT_CLASS(ErrorJson, "Kvo.Tamarisk.ErrorJson") {
    using T = ErrorJson;
    type.Field("timestamp", &T::timestamp).Field("status", &T::status).Field("error", &T::error).Field("path", &T::path);
}

TAMARISK_REFLECT_CLASS(NetworkManager, "Kvo.Tamarisk.NetworkManager") { type.Base<Engine::Behaviour>(); }

}  // namespace Kvo::Tamarisk
