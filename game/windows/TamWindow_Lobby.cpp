#include "game/windows/TamWindow_Lobby.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KoreanKeyboard.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/presentation/KSceneManager.h"
#include "framework/presentation/KWindowManager.h"
#include "game/flow/TamGameSound.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/flow/TamRoot.h"
#include "game/server/LogInPanel.h"
#include "game/server/NetworkManager.h"
#include "game/server/StarDataManager.h"
#include "game/windows/MyGrayScale.h"

#include <algorithm>
#include <cmath>

namespace Kvo::Tamarisk {

namespace {

Engine::Node* ChildNamed(Engine::Node* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (const auto& child : parent->Children())
        if (child->Name() == name) return child.get();
    return nullptr;
}

void SetText(const Engine::Ref<Engine::UI::Text>& text, const std::string& value) {
    if (Engine::UI::Text* t = text.Get()) t->SetText(value);
}

// The pupil's own stars of a level (0 to 3), 0 without a record.
int StarsOf(int stage, int level) {
    const StarDataManager* stars = StarDataManager::Instance();
    if (!stars || stage < 1 || stage > StarDataManager::MAX_STAGE || level < 1 || level > StarDataManager::MAX_LEVEL)
        return 0;
    return stars->StarDatas()[0][static_cast<std::size_t>(stage - 1)][static_cast<std::size_t>(level - 1)];
}

}  // namespace

TamWindow_Lobby* TamWindow_Lobby::Instance() { return s_instance.Get(); }

std::array<TamWindow_Lobby::NPopupBase*, TamWindow_Lobby::PopupCount> TamWindow_Lobby::Popups() {
    return {&LoginPopup, &SignUpPopup, &StagePopup, &LevelPopup, &RankPopup, &InfoPopup};
}

void TamWindow_Lobby::Awake() {
    KWindow_base::Awake();
    s_instance = this;
    LoginPopup.ServerStageSelect = LaunchStage;
    _settings = TamLobbySettings::Load(SettingsPath.empty() ? TamLobbySettings::DefaultPath() : SettingsPath);
    _settings.Apply();
    // The keyboard's enter key: from the id to the password, and from the password to the
    // sign-in (the panel's own button lies under the keyboard while it is open).
    if (Engine::Node* panelNode = LoginPopup.LoginPanel.Get())
        if (LogInPanel* panel = panelNode->GetComponent<LogInPanel>()) {
            Engine::Ref<Engine::UI::InputField> password = panel->passwordInput;
            if (Engine::UI::InputField* id = panel->idInput.Get())
                id->onSubmit.AddListener([password](const std::string&) {
                    Engine::UI::InputField* next = password.Get();
                    if (!next) return;
                    if (auto* events = Engine::UI::EventSystem::Current()) events->SetSelectedNode(next->GetNode());
                    next->ActivateInputField();
                });
            if (Engine::UI::InputField* field = password.Get())
                field->onSubmit.AddListener([](const std::string&) { NetworkManager::AndroidLogin(false); });
        }
}

void TamWindow_Lobby::OnEnable() {
    KWindow_base::OnEnable();
    // While the lobby shows, a last stage named by the sign-in reply opens that stage's levels.
    NetworkManager::OnLastStage = [](int lastStage) {
        if (TamWindow_Lobby* lobby = Instance()) lobby->OnClickStage_Select(lastStage);
    };
    TamGameSound::PlayBGM_Lobby();
    _levelChosen = false;
    CloseAllPopup();
    if (_pendingPopup != ePopupType::Max) {
        const ePopupType pending = _pendingPopup;
        _pendingPopup = ePopupType::Max;
        OpenPopup(pending);
    }
}

void TamWindow_Lobby::OnDisable() {
    if (NetworkManager::OnLastStage && s_instance.Get() == this) NetworkManager::OnLastStage = {};
    KWindow_base::OnDisable();
}

void TamWindow_Lobby::Update() {
    // A sign-in that ended with no answer the game could read (no service at the address,
    // every attempt failed, a reply that is not the service's) says so on the panel; the
    // service's own refusals are already there.
    if (_wasSigningIn && !NetworkManager::isLoginning && !NetworkManager::isLogin && ShownPopup() == ePopupType::Login)
        if (Engine::Node* panelNode = LoginPopup.LoginPanel.Get())
            if (LogInPanel* panel = panelNode->GetComponent<LogInPanel>();
                panel && !(panel->errorObject && panel->errorObject->ActiveSelf()))
                panel->ErrorPopup(NoAnswerMessage);
    _wasSigningIn = NetworkManager::isLoginning;
    // The panel hides itself once the service took the id and password; the session it
    // gave is then asked for the pupil's information, which signs the pupil in.
    if (ShownPopup() == ePopupType::Login) {
        const Engine::Node* panel = LoginPopup.LoginPanel.Get();
        if (panel && !panel->ActiveSelf() && !NetworkManager::uuid.empty() && !NetworkManager::isLogin && !_userInfoAsked) {
            _userInfoAsked = true;
            NetworkManager::Login();
        }
        if (NetworkManager::isLogin) OpenPopup(ePopupType::Stage);
    }
    KeyboardFollowsFocus();
    // The star record may arrive while the level cards show.
    if (ShownPopup() == ePopupType::Level) RefreshLevelCards();
}

TamWindow_Lobby::ePopupType TamWindow_Lobby::ShownPopup() const {
    auto popups = const_cast<TamWindow_Lobby*>(this)->Popups();
    for (int i = 0; i < PopupCount; ++i)
        if (const Engine::Node* root = popups[static_cast<std::size_t>(i)]->Root.Get(); root && root->ActiveSelf())
            return static_cast<ePopupType>(i);
    return ePopupType::Max;
}

void TamWindow_Lobby::OpenPopup(std::int32_t popupType) {
    const auto popups = Popups();
    for (int i = 0; i < PopupCount; ++i)
        if (Engine::Node* root = popups[static_cast<std::size_t>(i)]->Root.Get()) root->SetActive(i == popupType);
    if (Engine::Node* settings = SettingsPopup.Root.Get()) settings->SetActive(false);
    const bool shown = popupType >= 0 && popupType < PopupCount;
    // Asked while the window is away (the in-level window sends the pupil back before the
    // lobby shows again): shown when the window comes back.
    if (!GetNode()->ActiveInHierarchy()) _pendingPopup = shown ? static_cast<ePopupType>(popupType) : ePopupType::Max;
    if (MyGrayScale* grey = Setting.GrayScale.Get()) grey->SetGrey(shown);
    switch (static_cast<ePopupType>(popupType)) {
        case ePopupType::Login:
            if (Engine::Node* panel = LoginPopup.LoginPanel.Get()) panel->SetActive(true);
            _userInfoAsked = false;
            break;
        case ePopupType::Stage: RingStageCard(); break;
        case ePopupType::Level: RefreshLevelCards(); break;
        case ePopupType::Rank: RefreshRank(); break;
        case ePopupType::Info: RefreshInfo(); break;
        default: break;
    }
}

void TamWindow_Lobby::CloseAllPopup() { OpenPopup(ePopupType::Max); }

void TamWindow_Lobby::OnClick_StageSelection() {
    TamGameSound::PlayEffect_ButtonClick();
    OpenPopup(ePopupType::Stage);
}

void TamWindow_Lobby::OnClick_ClosePopup() {
    TamGameSound::PlayEffect_ButtonClick();
    CloseAllPopup();
}

void TamWindow_Lobby::OnClickLevel_Close() {
    TamGameSound::PlayEffect_ButtonClick();
    OpenPopup(ePopupType::Stage);
}

void TamWindow_Lobby::OnClickStage_Close() {
    TamGameSound::PlayEffect_ButtonClick();
    // Signed in, going on to the sign-in's start would open the stages again: the close
    // button would do nothing, and the lobby's own buttons (settings, help, information,
    // ranks, exit), which the popup's backdrop covers, could never be reached. It goes back
    // to the lobby's front instead, where the play button opens the stages.
    if (NetworkManager::isLogin && LoginPopup.ServerStageSelect == 0) {
        CloseAllPopup();
        return;
    }
    OnClickLogin_Open();
}

void TamWindow_Lobby::OnClickRank_Close() {
    TamGameSound::PlayEffect_ButtonClick();
    OnClickLogin_Open();
}

void TamWindow_Lobby::OnClickLogin_Open() {
    TamGameSound::PlayEffect_ButtonClick();
    // Only a session handed over at launch can be asked about: without one the service
    // can only refuse, and its refusal would close the game.
    if (!NetworkManager::isLogin && !NetworkManager::uuid.empty()) NetworkManager::Login();
    CloseAllPopup();
    if (LoginPopup.ServerStageSelect == 0) {
        // Signed in already: the stages, not the sign-in again.
        OpenPopup(NetworkManager::isLogin ? ePopupType::Stage : ePopupType::Login);
    } else {
        const std::int32_t stage = LoginPopup.ServerStageSelect;
        LoginPopup.ServerStageSelect = 0;
        OnClickStage_Select(stage);
    }
}

void TamWindow_Lobby::OnClickLogin_Close() {
    TamGameSound::PlayEffect_ButtonClick();
    if (Engine::Node* root = LoginPopup.Root.Get()) root->SetActive(false);
    if (MyGrayScale* grey = Setting.GrayScale.Get()) grey->SetGrey(ShownPopup() != ePopupType::Max);
}

void TamWindow_Lobby::OnClickStage_Select(std::int32_t stage) {
    TamGameSound::PlayEffect_ButtonClick();
    // A stage outside the stages (a damaged reply or link) shows the stage choice instead.
    if (stage < 1 || stage > static_cast<std::int32_t>(StagePopup.Cards.size())) {
        OpenPopup(ePopupType::Stage);
        return;
    }
    TamNetDataCenter::Stage = stage;
    OpenPopup(ePopupType::Level);
}

void TamWindow_Lobby::OnClickLevel_Select(std::int32_t level) {
    TamGameSound::PlayEffect_ButtonClick();
    // A second tap during the fade would start the level twice.
    if (_levelChosen) return;
    _levelChosen = true;
    TamNetDataCenter::GameLevel = level;
    Engine::Ref<TamWindow_Lobby> self(this);
    auto open = [self] {
        TamRoot* root = TamRoot::Instance();
        if (KSceneManager* scenes = root ? root->Manager.SceneManager.Get() : nullptr)
            scenes->ChangeScene(std::string_view("TamScene_MainGame"), {}, {}, false).Forget("[TamWindow_Lobby] OnClickLevel_Select");
        if (TamWindow_Lobby* lobby = self.Get()) lobby->Close();
    };
    if (KWindowManager* windows = KWindowManager::Instance()) windows->FadeOutIn(1.0f, open);
    else open();
}

void TamWindow_Lobby::OnClickInfo_Open() {
    TamGameSound::PlayEffect_ButtonClick();
    OpenPopup(ePopupType::Info);
}

void TamWindow_Lobby::OnClickRank_Open() {
    TamGameSound::PlayEffect_ButtonClick();
    OpenPopup(ePopupType::Rank);
}

void TamWindow_Lobby::OnClick_Exit() {
    TamGameSound::PlayEffect_ButtonClick();
    NetworkManager::QuitApplication();
}

void TamWindow_Lobby::KeyboardFollowsFocus() {
    Engine::UI::KoreanKeyboard* keyboard = LoginPopup.Keyboard.Get();
    Engine::Node* panelNode = LoginPopup.LoginPanel.Get();
    const LogInPanel* panel = panelNode ? panelNode->GetComponent<LogInPanel>() : nullptr;
    Engine::Node* box = panelNode ? panelNode->Find("Panel") : nullptr;
    auto* boxRect = box ? box->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!keyboard || !panel || !boxRect) return;
    Engine::UI::InputField* focused = nullptr;
    if (ShownPopup() == ePopupType::Login && panelNode->ActiveInHierarchy())
        for (Engine::UI::InputField* field : {panel->idInput.Get(), panel->passwordInput.Get()})
            if (field && field->IsFocused()) focused = field;
    Engine::Node* keys = keyboard->GetNode();
    if (!focused) {
        if (keys->ActiveSelf()) keys->SetActive(false);
        if (_panelMoved) boxRect->SetAnchoredPosition(_panelRest);
        _panelMoved = false;
        return;
    }
    if (keyboard->Target() != focused) keyboard->SetTarget(focused);
    if (!keys->ActiveSelf()) keys->SetActive(true);
    if (!_panelMoved) _panelRest = boxRect->AnchoredPosition();
    _panelMoved = true;
    // The keyboard hangs from the top of the screen; the field goes midway between its
    // lower edge and the bottom tenth of the screen, where no target may be.
    Engine::UI::Canvas* canvas = boxRect->GetCanvas();
    auto* keysRect = keys->GetComponent<Engine::UI::RectTransform>();
    auto* fieldRect = focused->GetComponent<Engine::UI::RectTransform>();
    auto* screenRect = panelNode->GetComponent<Engine::UI::RectTransform>();
    if (!canvas || !keysRect || !fieldRect || !screenRect) return;
    canvas->UpdateLayout();
    if (auto* keysCanvas = keysRect->GetCanvas(); keysCanvas && keysCanvas != canvas) keysCanvas->UpdateLayout();
    const auto k = keysRect->ScreenCorners();
    const auto f = fieldRect->ScreenCorners();
    const auto s = screenRect->ScreenCorners();
    const float screenBottom = std::min(s[0].y, s[1].y), screenTop = std::max(s[0].y, s[1].y);
    const float keysBottom = std::min(k[0].y, k[1].y);
    const float wanted = (keysBottom + screenBottom + 0.1f * (screenTop - screenBottom)) * 0.5f;
    const float fieldCentre = (f[0].y + f[1].y) * 0.5f;
    const float scale = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    const float shift = (wanted - fieldCentre) / scale;
    if (std::abs(shift) > 0.5f) boxRect->SetAnchoredPosition(boxRect->AnchoredPosition() + Engine::Vector2(0, shift));
}

void TamWindow_Lobby::OnClickSettings_Open() {
    TamGameSound::PlayEffect_ButtonClick();
    OpenPopup(ePopupType::Max);
    if (Engine::Node* root = SettingsPopup.Root.Get()) root->SetActive(true);
    if (MyGrayScale* grey = Setting.GrayScale.Get()) grey->SetGrey(true);
    // The controls show what is kept, without answering back.
    if (auto* s = SettingsPopup.MusicVolume.Get()) s->SetValue(_settings.musicVolume, true);
    if (auto* s = SettingsPopup.EffectVolume.Get()) s->SetValue(_settings.effectVolume, true);
    if (auto* t = SettingsPopup.ReducedMotion.Get()) t->SetIsOn(_settings.reducedMotion, true);
    if (auto* t = SettingsPopup.LeftHanded.Get()) t->SetIsOn(_settings.leftHanded, true);
}

void TamWindow_Lobby::OnClickSettings_Close() {
    TamGameSound::PlayEffect_ButtonClick();
    CloseAllPopup();
}

void TamWindow_Lobby::SaveSettings() {
    _settings.Apply();
    _settings.Save(SettingsPath.empty() ? TamLobbySettings::DefaultPath() : SettingsPath);
}

void TamWindow_Lobby::OnMusicVolume(float volume) {
    _settings.musicVolume = volume;
    SaveSettings();
}

void TamWindow_Lobby::OnEffectVolume(float volume) {
    _settings.effectVolume = volume;
    SaveSettings();
}

void TamWindow_Lobby::OnReducedMotion(bool on) {
    _settings.reducedMotion = on;
    SaveSettings();
}

void TamWindow_Lobby::OnLeftHanded(bool on) {
    _settings.leftHanded = on;
    SaveSettings();
}

void TamWindow_Lobby::RingStageCard() {
    for (std::size_t i = 0; i < StagePopup.Cards.size(); ++i)
        if (Engine::Node* ring = ChildNamed(StagePopup.Cards[i].Get(), "Ring"))
            ring->SetActive(static_cast<std::int32_t>(i) + 1 == TamNetDataCenter::Stage);
}

void TamWindow_Lobby::RefreshLevelCards() {
    const std::int32_t stage = TamNetDataCenter::Stage;
    if (stage >= 1 && stage <= static_cast<std::int32_t>(Setting.StageNames.size()))
        SetText(LevelPopup.Title, Setting.StageNames[static_cast<std::size_t>(stage - 1)]);
    for (std::size_t i = 0; i < LevelPopup.Cards.size(); ++i) {
        Engine::Node* card = LevelPopup.Cards[i].Get();
        const int level = static_cast<int>(i) + 1;
        const int stars = StarsOf(stage, level);
        for (int s = 1; s <= 3; ++s)
            if (Engine::Node* star = ChildNamed(card, "Star" + std::to_string(s))) star->SetActive(s <= stars);
        if (Engine::Node* number = ChildNamed(card, "Number"))
            if (auto* label = number->GetComponent<Engine::UI::Text>())
                label->SetText(std::to_string(stage) + "-" + std::to_string(level));
        if (Engine::Node* ring = ChildNamed(card, "Ring")) ring->SetActive(level == TamNetDataCenter::GameLevel);
        const std::size_t at = static_cast<std::size_t>((stage - 1) * StarDataManager::MAX_LEVEL + level - 1);
        if (stage >= 1 && at < Setting.LevelModes.size())
            if (Engine::Node* badge = ChildNamed(card, "Mode"))
                if (auto* picture = badge->GetComponent<Engine::UI::Image>()) {
                    const auto mode = static_cast<std::size_t>(Setting.LevelModes[at]);
                    if (mode < Setting.ModeIcons.size() && Setting.ModeIcons[mode]) picture->SetSprite(Setting.ModeIcons[mode]);
                }
    }
}

void TamWindow_Lobby::RefreshInfo() {
    SetText(InfoPopup.Name, NetworkManager::userName);
    SetText(InfoPopup.School, NetworkManager::schoolName);
    SetText(InfoPopup.Grade, NetworkManager::className);
    int total = 0;
    for (int stage = 1; stage <= StarDataManager::MAX_STAGE; ++stage)
        for (int level = 1; level <= StarDataManager::MAX_LEVEL; ++level) total += StarsOf(stage, level);
    SetText(InfoPopup.HighScore, NetworkManager::isLogin ? "★ " + std::to_string(total) : std::string());
}

void TamWindow_Lobby::RefreshRank() {
    Engine::Node* list = RankPopup.ListViewRoot.Get();
    if (!list) return;
    for (std::size_t i = 0; i < list->ChildCount(); ++i) {
        const int stage = static_cast<int>(i) + 1;
        int stars = 0;
        for (int level = 1; level <= StarDataManager::MAX_LEVEL; ++level) stars += StarsOf(stage, level);
        if (Engine::Node* count = ChildNamed(list->GetChild(i), "Stars"))
            if (auto* label = count->GetComponent<Engine::UI::Text>())
                label->SetText("★ " + std::to_string(stars) + " / " + std::to_string(3 * StarDataManager::MAX_LEVEL));
    }
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby::NPopupBase, "Kvo.Tamarisk.TamWindow_Lobby+NPopupBase") {
    type.Field("Root", &TamWindow_Lobby::NPopupBase::Root);
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby::NLoginPopup, "Kvo.Tamarisk.TamWindow_Lobby+NLoginPopup") {
    using T = TamWindow_Lobby::NLoginPopup;
    type.Base<TamWindow_Lobby::NPopupBase>()
        .Field("LoginPanel", &T::LoginPanel)
        .Field("UserID", &T::UserID)
        .Field("UserPassword", &T::UserPassword)
        .Field("Keyboard", &T::Keyboard)
        .Field("ServerStageSelect", &T::ServerStageSelect);
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby::NSignUpPopup, "Kvo.Tamarisk.TamWindow_Lobby+NSignUpPopup") {
    using T = TamWindow_Lobby::NSignUpPopup;
    type.Base<TamWindow_Lobby::NPopupBase>()
        .Field("SingupPanel", &T::SingupPanel)
        .Field("UserID", &T::UserID)
        .Field("NickName", &T::NickName)
        .Field("Password", &T::Password)
        .Field("CheckPassword", &T::CheckPassword)
        .Field("EMail", &T::EMail);
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby::NStagePopup, "Kvo.Tamarisk.TamWindow_Lobby+NStagePopup") {
    type.Base<TamWindow_Lobby::NPopupBase>().Field("Cards", &TamWindow_Lobby::NStagePopup::Cards);
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby::NLevelPopup, "Kvo.Tamarisk.TamWindow_Lobby+NLevelPopup") {
    using T = TamWindow_Lobby::NLevelPopup;
    type.Base<TamWindow_Lobby::NPopupBase>().Field("Title", &T::Title).Field("Cards", &T::Cards);
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby::NRankPopup, "Kvo.Tamarisk.TamWindow_Lobby+NRankPopup") {
    using T = TamWindow_Lobby::NRankPopup;
    type.Base<TamWindow_Lobby::NPopupBase>().Field("ListViewRoot", &T::ListViewRoot).Field("ListViewTemplate", &T::ListViewTemplate);
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby::NInfoPopup, "Kvo.Tamarisk.TamWindow_Lobby+NInfoPopup") {
    using T = TamWindow_Lobby::NInfoPopup;
    type.Base<TamWindow_Lobby::NPopupBase>()
        .Field("School", &T::School)
        .Field("Grade", &T::Grade)
        .Field("Name", &T::Name)
        .Field("Number", &T::Number)
        .Field("Teacher", &T::Teacher)
        .Field("HighScore", &T::HighScore)
        .Field("HighestDifficulty", &T::HighestDifficulty);
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby::NSettingsPopup, "Kvo.Tamarisk.TamWindow_Lobby+NSettingsPopup") {
    using T = TamWindow_Lobby::NSettingsPopup;
    type.Base<TamWindow_Lobby::NPopupBase>()
        .Field("MusicVolume", &T::MusicVolume)
        .Field("EffectVolume", &T::EffectVolume)
        .Field("ReducedMotion", &T::ReducedMotion)
        .Field("LeftHanded", &T::LeftHanded);
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby::NSetting, "Kvo.Tamarisk.TamWindow_Lobby+NSetting") {
    using T = TamWindow_Lobby::NSetting;
    type.Field("GrayScale", &T::GrayScale)
        .Field("StageNames", &T::StageNames)
        .Field("LevelModes", &T::LevelModes)
        .Field("ModeIcons", &T::ModeIcons);
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby, "Kvo.Tamarisk.TamWindow_Lobby") {
    using T = TamWindow_Lobby;
    type.Base<KWindow_base>()
        .Field("LoginPopup", &T::LoginPopup)
        .Field("SignUpPopup", &T::SignUpPopup)
        .Field("StagePopup", &T::StagePopup)
        .Field("LevelPopup", &T::LevelPopup)
        .Field("RankPopup", &T::RankPopup)
        .Field("InfoPopup", &T::InfoPopup)
        .Field("SettingsPopup", &T::SettingsPopup)
        .Field("Setting", &T::Setting)
        .Method("OpenPopup", static_cast<void (T::*)(std::int32_t)>(&T::OpenPopup), {"popupType"})
        .Method("CloseAllPopup", &T::CloseAllPopup)
        .Method("OnClick_StageSelection", &T::OnClick_StageSelection)
        .Method("OnClick_ClosePopup", &T::OnClick_ClosePopup)
        .Method("OnClickLevel_Close", &T::OnClickLevel_Close)
        .Method("OnClickStage_Close", &T::OnClickStage_Close)
        .Method("OnClickRank_Close", &T::OnClickRank_Close)
        .Method("OnClickLogin_Open", &T::OnClickLogin_Open)
        .Method("OnClickLogin_Close", &T::OnClickLogin_Close)
        .Method("OnClickStage_Select", &T::OnClickStage_Select, {"stage"})
        .Method("OnClickLevel_Select", &T::OnClickLevel_Select, {"level"})
        .Method("OnClickInfo_Open", &T::OnClickInfo_Open)
        .Method("OnClickRank_Open", &T::OnClickRank_Open)
        .Method("OnClick_Exit", &T::OnClick_Exit)
        .Method("OnClickSettings_Open", &T::OnClickSettings_Open)
        .Method("OnClickSettings_Close", &T::OnClickSettings_Close)
        .Method("OnMusicVolume", &T::OnMusicVolume, {"volume"})
        .Method("OnEffectVolume", &T::OnEffectVolume, {"volume"})
        .Method("OnReducedMotion", &T::OnReducedMotion, {"on"})
        .Method("OnLeftHanded", &T::OnLeftHanded, {"on"});
}

}  // namespace Kvo::Tamarisk
