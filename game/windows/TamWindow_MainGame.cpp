#include "game/windows/TamWindow_MainGame.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Prefab.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/base/KFormat.h"
#include "framework/base/KLogger.h"
#include "framework/core/KScheduler.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KHudAppearMotion.h"
#include "framework/presentation/KWindowManager.h"
#include "game/flow/TamDataInfoManager.h"
#include "game/flow/TamGameSound.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/flow/TamRoot.h"
#include "game/flow/TamScene_MainGame.h"
#include "game/flow/eItemType.h"
#include "game/server/NetworkManager.h"
#include "game/server/StarDataManager.h"
#include "game/stage/TamCameraController.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameMode.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/stage/TamStageObject.h"
#include "game/stage/eColorType.h"
#include "game/windows/TamWindow_Lobby.h"
#include "game/windows/TamWindow_StageTutorial.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Kvo::Tamarisk {

namespace {

// Ink, and the Okabe-Ito vermilion of a timer running out.
constexpr Engine::Color kInk{0.149f, 0.141f, 0.180f, 1.0f};
constexpr Engine::Color kVermilion{0.835f, 0.369f, 0.0f, 1.0f};

void SetShown(Engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

// The first component of the type on the node or below it, hidden nodes included, in
// hierarchy order.
template <class T>
T* FirstBelow(Engine::Node* node) {
    return node ? node->GetComponentInChildren<T>(true) : nullptr;
}

// Every node below `node` (not itself) named `name`, hidden ones included.
std::vector<Engine::Node*> NamedBelow(Engine::Node* node, const std::string& name) {
    std::vector<Engine::Node*> found;
    if (!node) return found;
    node->Walk(true, [&](const Engine::Node& n) {
        if (&n != node && n.Name() == name) found.push_back(const_cast<Engine::Node*>(&n));
        return true;
    });
    return found;
}

// The first node below `node` named `name`; with activeOnly, hidden branches are skipped.
Engine::Node* FindBelow(Engine::Node* node, const std::string& name, bool activeOnly = false) {
    Engine::Node* found = nullptr;
    if (!node) return nullptr;
    node->Walk(!activeOnly, [&](const Engine::Node& n) {
        if (found) return false;
        if (&n != node && n.Name() == name) found = const_cast<Engine::Node*>(&n);
        return true;
    });
    return found;
}

void DestroyChildren(Engine::Node* parent) {
    if (!parent) return;
    for (std::size_t i = parent->ChildCount(); i-- > 0;) {
        Engine::Node* child = parent->GetChild(i);
        // Hidden now and taken off the list, so neither this frame's picture nor a rebuild
        // later in the frame sees it; the node itself goes at the end of the frame.
        child->SetActive(false);
        child->SetParent(nullptr, true);
        Engine::Object::Destroy(child);
    }
}

std::shared_ptr<Engine::UI::Sprite> LoadSprite(const std::string& path) {
    return KAssetManager::Load<Engine::UI::Sprite>(eAssetType::EngineResources, path, true);
}

std::string CountText(const char* colour, std::int32_t found, std::int32_t max) {
    return Format("<color={0}>{1}</color>/{2}", colour, found, max);
}

}  // namespace

TamWindow_MainGame* TamWindow_MainGame::Instance() { return s_instance.Get(); }
TamRoot* TamWindow_MainGame::Root() const { return TamRoot::Instance(); }
TamStageGameLevel* TamWindow_MainGame::StageGameLevel() const { return TamStageGameLevel::Instance(); }

TamStageGameMode* TamWindow_MainGame::StageGameMode() const {
    TamStageGameLevel* level = StageGameLevel();
    return level ? level->StageGameMode() : nullptr;
}

TamStageGameScreen* TamWindow_MainGame::StageGameScreen() const {
    TamStageGameLevel* level = StageGameLevel();
    return level ? level->Screen(0) : nullptr;
}

TamStageGameScreen* TamWindow_MainGame::CountingScreen() const {
    TamStageGameLevel* level = StageGameLevel();
    if (!level) return nullptr;
    const TamStageGameMode* mode = level->StageGameMode();
    return level->Screen(mode && mode->GameMode() == eGameMode::DualScreen ? 1 : 0);
}

std::string TamWindow_MainGame::IconPath(const std::string& name) {
    return Format("01. Gui/02. Icons/{0:00}. Stage{0:00}/{1:00}. GameLevel{0:00}-{1:00}/{2}", TamNetDataCenter::Stage,
                  TamNetDataCenter::GameLevel, name);
}

std::string TamWindow_MainGame::FormatParam(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    if (std::string(text).find_first_of("eE") == std::string::npos) return text;
    // Very large or small values: plain digits rather than an exponent, still 7 significant.
    const int magnitude = value == 0.0f ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = magnitude >= 6 ? 0 : 6 - magnitude;
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    std::string plain = text;
    if (plain.find('.') != std::string::npos) {
        while (plain.back() == '0') plain.pop_back();
        if (plain.back() == '.') plain.pop_back();
    }
    return plain;
}

std::string TamWindow_MainGame::FormatTimer(float seconds) {
    const long whole = seconds > 0.0f ? static_cast<long>(seconds) : 0;
    return Format("{0:00}:{1:00}", static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60));
}

std::string TamWindow_MainGame::GuideText(eGameMode mode, std::int32_t stage) {
    const char* thing = stage == 2 ? "직업" : "물건";
    switch (mode) {
        case eGameMode::Normal: return Format("보기를 통해 해당 {0} 찾기!", thing);
        case eGameMode::Interactive: {
            const char* place = stage == 3 ? "공간" : stage == 5 ? "행성" : stage == 6 ? "농장" : "방";
            return Format("<color=red>{0}</color>을 탐험하면서 사물 안에 <color=red>숨어있는 물건</color>을 찾아봅시다!", place);
        }
        case eGameMode::Patrol: return Format("공룡이 <color=red>생각</color>하는 모든 {0} 찾기!", thing);
        case eGameMode::DualScreen: return "<color=red>양쪽화면</color>을 주시하여 <color=red>틀린그림</color> 찾기!";
        case eGameMode::Silhouette: return "<color=red>실루엣</color>을 통해 <color=red>숨은그림</color> 찾기!";
        case eGameMode::Match: return Format("갯수가 <color=red>2개</color>인 {0} 찾기!", thing);
        case eGameMode::ColorPalette:
        case eGameMode::Max: break;
    }
    return "";
}

// ---- life cycle ----

void TamWindow_MainGame::Awake() {
    KWindow_base::Awake();
    s_instance = this;
    ITamMainGameWindow::SetInstance(this);
}

void TamWindow_MainGame::OnEnable() {
    KWindow_base::OnEnable();
    RefreshWindow();
}

void TamWindow_MainGame::Update() {
    UpdateInformation();
    if (IsGuidePopupShowing() && Engine::Input::GetMouseButtonDown(0)) {
        const Engine::Ref<Engine::Node> guide = Popup_Guid.Root;
        DelayRun(GuideHideDelay, [guide] { SetShown(guide.Get(), false); });
    }
    if (Engine::Input::GetKeyDown(Engine::KeyCode::F1)) TamNetDataCenter::GameTimer -= 10.0f;
}

void TamWindow_MainGame::RefreshWindow() {
    _isOnPopupResult = false;
    ClearSlot();
    CloseAllPopups();
    DelayRun(SlotDelay, [this] { AddSlot(); });
    SetShown(Popup_Guid.Root.Get(), true);
    if (auto* group = Popup_Guid.Root ? Popup_Guid.Root->GetComponent<Engine::UI::CanvasGroup>() : nullptr) group->SetAlpha(1.0f);
}

void TamWindow_MainGame::CloseAllPopups() {
    for (Engine::Node* popup : {Popup_DescriptionItem.Root.Get(), Popup_Retry.Root.Get(), Popup_Result.Root.Get(),
                                Popup_Pause.Root.Get(), Popup_Interactives.Root.Get()})
        SetShown(popup, false);
}

bool TamWindow_MainGame::IsGuidePopupShowing() const {
    const Engine::Node* guide = Popup_Guid.Root.Get();
    return guide && guide->ActiveInHierarchy();
}

void TamWindow_MainGame::UpdateInformation() {
    if (Engine::UI::Text* level = Information.Level.Get())
        level->SetText(Format("{0}-{1}", TamNetDataCenter::Stage, TamNetDataCenter::GameLevel));
    if (Engine::UI::Text* timer = Information.Timer.Get()) {
        timer->SetText(FormatTimer(TamNetDataCenter::GameTimer));
        PulseTimer();
    }
    if (Engine::UI::Text* score = Information.Score.Get()) score->SetText(Format("{0}", TamNetDataCenter::Score));
}

void TamWindow_MainGame::PulseTimer() {
    Engine::UI::Text* timer = Information.Timer.Get();
    const float left = TamNetDataCenter::GameTimer;
    const bool low = left > 0.0f && left <= TimeLowSeconds && TamNetDataCenter::GameState == eGameState::Playing;
    timer->SetColor(low ? kVermilion : kInk);
    // Once a second, 1.0 -> 1.1 -> 1.0 over the first half of the second; still with
    // reduced motion, where the colour alone tells.
    float scale = 1.0f;
    if (low && !KHudAppearMotion::ReducedMotion()) {
        const float phase = left - std::floor(left);
        if (phase > 0.5f) scale = 1.0f + 0.1f * std::sin((phase - 0.5f) * 2.0f * 3.14159265f);
    }
    timer->GetNode()->SetLocalScale({scale, scale, 1.0f});
}

// ---- mode and slots ----

void TamWindow_MainGame::InitGameMode(eGameMode gameMode) {
    const auto index = static_cast<std::size_t>(gameMode);
    for (std::size_t i = 0; i < GameModeWindow.Roots.size(); ++i)
        if (Engine::Node* root = GameModeWindow.Roots[i].Get()) root->SetActive(i == index);
    GameModeWindow.CurrentMode = index < GameModeWindow.Roots.size() ? GameModeWindow.Roots[index] : Engine::Ref<Engine::Node>();
    AddSlot();
    ShowPanelObjectListCountNumber();
    const TamStageGameMode* mode = StageGameMode();
    if (auto* text = FirstBelow<Engine::UI::Text>(Popup_Guid.Root.Get()))
        text->SetText(GuideText(mode ? mode->GameMode() : gameMode, TamNetDataCenter::Stage));
}

void TamWindow_MainGame::InitUI() {
    AddSlot();
    ShowPanelObjectListCountNumber();
}

bool TamWindow_MainGame::SlotsWaitForFirstFind() const {
    const TamStageGameMode* mode = StageGameMode();
    return mode && mode->GameMode() != eGameMode::Normal && mode->GameMode() != eGameMode::Interactive;
}

Engine::Node* TamWindow_MainGame::SlotList() const {
    auto* scroll = FirstBelow<Engine::UI::ScrollRect>(GameModeWindow.CurrentMode.Get());
    if (!scroll) return nullptr;
    return scroll->content ? scroll->content->GetNode() : nullptr;
}

Engine::Node* TamWindow_MainGame::WaitIcons() const { return FindBelow(GameModeWindow.CurrentMode.Get(), "WaitIcons"); }

void TamWindow_MainGame::AddSlot() {
    const TamStageGameScreen* screen = CountingScreen();
    if (!screen) return;
    Engine::Node* parent = SlotsWaitForFirstFind() ? WaitIcons() : SlotList();
    if (!parent) {
        KLogger::WriteError("[TamWindow_MainGame] the mode's panel has no slot list; no slots for '{0}'",
                            screen->GetNode()->Path());
        return;
    }
    if (parent->ChildCount() > 0) return;
    for (const auto& item : screen->ToFindObjectsMaxCount()) CreateSlot(item, parent);
}

TamStageObject* TamWindow_MainGame::FindStageObject(const std::string& slotName) const {
    const TamStageGameScreen* screen = CountingScreen();
    if (!screen) return nullptr;
    for (TamStageObject* object : screen->GetNode()->GetComponentsInChildren<TamStageObject>())
        if (object->GetNode()->Name() == slotName) return object;
    // Found objects are hidden; their slot still needs their row.
    for (const auto& object : screen->ToFindObjects())
        if (object && object->GetNode()->Name() == slotName) return object.Get();
    return nullptr;
}

void TamWindow_MainGame::CreateSlot(const std::pair<std::string, std::int32_t>& item, Engine::Node* parent) {
    const auto& [name, count] = item;
    const std::string iconName = IconPath(name);
    auto prefab = KAssetManager::Load<Engine::Prefab>(eAssetType::EngineResources, SlotTemplate, true);
    if (!prefab) return;
    Engine::Node* slot = Engine::Instantiate(*prefab, parent);
    if (!slot) return;
    slot->SetName(name);
    const TamStageObject* object = FindStageObject(name);
    const auto row = object ? TamDataInfoManager::FindItem(object->ItemKey()) : nullptr;
    const auto images = slot->GetComponentsInChildren<Engine::UI::Image>(true);
    if (images.size() >= 2) {
        if (auto sprite = LoadSprite(iconName)) images[1]->SetSprite(std::move(sprite));
        else
            KLogger::WriteError("[TamWindow_MainGame] level {0}-{1}: no icon '{2}' for the slot of '{3}'", TamNetDataCenter::Stage,
                                TamNetDataCenter::GameLevel, iconName, name);
    }
    if (auto* countText = FirstBelow<Engine::UI::Text>(slot)) {
        const TamStageGameMode* mode = StageGameMode();
        if (mode && mode->GameMode() == eGameMode::Match) countText->GetNode()->SetActive(false);
        else countText->SetText(CountText("#FF0000", 0, count));
    }
    if (auto* nameText = FirstBelow<Engine::UI::Text>(FindBelow(slot, "NameKR"))) nameText->SetText(row ? row->NameKR : "");
    if (slot->ChildCount() > 2) slot->GetChild(2)->SetActive(false);
}

void TamWindow_MainGame::ShowPanelObjectListCountNumber() {
    Engine::Node* panel = FindBelow(GameModeWindow.CurrentMode.Get(), "Panel_ObjectList");
    const TamStageGameMode* mode = StageGameMode();
    const TamStageGameScreen* main = StageGameScreen();
    const eGameMode gameMode = mode ? mode->GameMode() : eGameMode::Normal;
    _findObjectCount = 0;
    if (gameMode == eGameMode::DualScreen) {
        if (const TamStageGameScreen* right = CountingScreen()) _findObjectCount = static_cast<std::int32_t>(right->ToFindObjects().size());
    } else if (gameMode == eGameMode::Match) {
        if (main)
            for (const auto& [name, count] : main->ToFindObjectsMaxCount())
                if (count == 2) ++_findObjectCount;
    } else if (main) {
        _findObjectCount = static_cast<std::int32_t>(main->ToFindObjects().size());
    }
    if (!panel) return;
    if (panel->ChildCount() > 0)
        if (auto* text = FirstBelow<Engine::UI::Text>(panel->GetChild(0))) text->SetText(std::to_string(_findObjectCount));
    if (gameMode == eGameMode::Interactive && panel->ChildCount() > 1) {
        std::size_t props = 0;
        if (TamStageGameLevel* level = StageGameLevel(); level && level->GetNode()->ChildCount() > 0)
            if (Engine::Node* holder = FindBelow(level->GetNode()->GetChild(0), "InteractiveObjects")) props = holder->ChildCount();
        if (auto* text = FirstBelow<Engine::UI::Text>(panel->GetChild(1))) text->SetText(std::to_string(props));
    }
}

void TamWindow_MainGame::ReduceFindObjectCount() {
    _findObjectCount -= 1;
    Engine::Node* panel = FindBelow(GameModeWindow.CurrentMode.Get(), "Panel_ObjectList");
    if (panel && panel->ChildCount() > 0)
        if (auto* text = FirstBelow<Engine::UI::Text>(panel->GetChild(0))) text->SetText(std::to_string(_findObjectCount));
}

void TamWindow_MainGame::ManageItemSlot(const std::string& itemName) {
    ReduceFindObjectCount();
    TamStageGameScreen* screen = CountingScreen();
    if (!screen) return;
    // A find whose name the counting screen does not list has no slot to count.
    if (!screen->ToFindObjectsMaxCount().Contains(itemName)) {
        KLogger::WriteWarning("[TamWindow_MainGame] '{0}' is not a target name of this level; no slot counts it", itemName);
        return;
    }
    std::int32_t& found = screen->ToFindObjectsCurCount()[itemName];
    const std::int32_t max = screen->ToFindObjectsMaxCount().Get(itemName);
    found += 1;
    Engine::Node* list = SlotList();
    if (max >= found) {
        if (!SlotsWaitForFirstFind()) {
            for (Engine::Node* slot : NamedBelow(list, itemName))
                if (slot->Parent() == list)
                    if (auto* text = FirstBelow<Engine::UI::Text>(slot)) text->SetText(CountText("#0000FF", found, max));
        } else if (Engine::Node* waiting = WaitIcons()) {
            std::vector<Engine::Node*> moving;
            for (std::size_t i = 0; i < waiting->ChildCount(); ++i)
                if (waiting->GetChild(i)->Name() == itemName) moving.push_back(waiting->GetChild(i));
            for (Engine::Node* slot : moving) {
                if (auto* text = FirstBelow<Engine::UI::Text>(slot)) text->SetText(CountText("#0000FF", found, max));
                if (list) slot->SetParent(list, true);
            }
        }
    }
    if (found < max) return;
    found = max;
    if (!list) return;
    for (std::size_t i = 0; i < list->ChildCount(); ++i) {
        Engine::Node* slot = list->GetChild(i);
        if (slot->Name() != itemName) continue;
        if (auto* text = FirstBelow<Engine::UI::Text>(slot)) text->SetText(CountText("#000000", found, max));
        if (slot->ChildCount() > 2) slot->GetChild(2)->SetActive(true);
    }
}

void TamWindow_MainGame::ClearSlot() {
    if (!StageGameLevel()) return;
    if (SlotsWaitForFirstFind()) DestroyChildren(WaitIcons());
    ResetToFindObjectsCurCount();
    DestroyChildren(SlotList());
}

void TamWindow_MainGame::ResetToFindObjectsCurCount() {
    if (TamStageGameScreen* screen = StageGameScreen())
        for (auto& [name, count] : screen->ToFindObjectsCurCount()) count = 0;
}

void TamWindow_MainGame::AddScore(std::int32_t score) { TamNetDataCenter::Score += score; }

Engine::Node* TamWindow_MainGame::FindObjectInChildrenWithName(const std::vector<Engine::Node*>& list, const std::string& name) {
    for (Engine::Node* node : list)
        if (node && node->Name() == name) return node;
    return nullptr;
}

// ---- description card ----

void TamWindow_MainGame::ShowDescriptionClickBlock() { SetShown(Popup_DescriptionItem.ClickBlock.Get(), true); }

void TamWindow_MainGame::OnClickDescriptionItem_Open(std::int32_t itemKey) {
    TamGameSound::PlayEffect_PopupDesc();
    if (TamScene_MainGame* scene = TamScene_MainGame::Instance()) scene->PlayLevel();
    SetDescriptionItemInfo(itemKey);
    SetShown(Popup_DescriptionItem.Root.Get(), true);
}

void TamWindow_MainGame::SetDescriptionItemInfo(std::int32_t itemKey) {
    Engine::Node* root = Popup_DescriptionItem.Root.Get();
    Engine::Node* detail = root && root->ChildCount() > 1 ? root->GetChild(1) : nullptr;
    const auto row = TamDataInfoManager::FindItem(itemKey);
    if (!row) {
        KLogger::WriteError("TamWindow_MainGame::SetDescriptionItemInfo - [ItemKey: {0}]", itemKey);
        return;
    }
    const bool nutrition = TamNetDataCenter::Stage == 1;
    Engine::Node* panel = FindBelow(detail, nutrition ? "Nutrition" : "Normal");
    if (!panel) return;
    for (std::size_t i = 0; i < panel->ChildCount(); ++i) {
        Engine::Node* child = panel->GetChild(i);
        const std::string& name = child->Name();
        if (name == "IconPanel") {
            if (child->ChildCount() < 2) continue;
            Engine::Node* icon = child->GetChild(0);
            Engine::Node* picture = child->GetChild(1);
            icon->SetActive(true);
            picture->SetActive(false);
            if (auto* image = icon->GetComponent<Engine::UI::Image>()) image->SetSprite(LoadSprite(IconPath(row->NameEn)));
            if (auto* image = picture->GetComponent<Engine::UI::Image>()) image->SetSprite(LoadSprite(IconPath(row->RealImage)));
        } else if (name == "DescriptionPanel") {
            std::string text = row->Desc;
            std::string nbsp;
            for (char c : text) nbsp += c == ' ' ? std::string("\xC2\xA0") : std::string(1, c);
            if (auto* t = child->ChildCount() > 0 ? FirstBelow<Engine::UI::Text>(child->GetChild(0)) : nullptr) t->SetText(nbsp);
        } else if (name == "ItemNamePanel") {
            if (auto* t = child->ChildCount() > 0 ? FirstBelow<Engine::UI::Text>(child->GetChild(0)) : nullptr) t->SetText(row->NameKR);
        } else if (name == "NutritionPanel" && nutrition) {
            for (std::size_t r = 0; r < child->ChildCount(); ++r) {
                Engine::Node* line = child->GetChild(r);
                Engine::Node* box = line->ChildCount() > 0 ? line->GetChild(0) : nullptr;
                Engine::Node* value = box && box->ChildCount() > 0 ? box->GetChild(0) : nullptr;
                auto* t = value ? value->GetComponent<Engine::UI::Text>() : nullptr;
                if (!t) continue;
                t->SetText(r < row->Params.size() ? FormatParam(row->Params[r]) : std::string("-"));
            }
        }
    }
    panel->SetActive(true);
}

void TamWindow_MainGame::OnClick_ChangeImage(Engine::Ref<Engine::Node> IconPanel) {
    Engine::Node* node = IconPanel.Get();
    if (!node) return;
    node->SetActive(!node->ActiveSelf());
    if (Engine::Node* parent = node->Parent(); parent && parent->ChildCount() > 0) {
        Engine::Node* first = parent->GetChild(0);
        first->SetActive(!first->ActiveSelf());
    }
}

void TamWindow_MainGame::OnClickDescriptionItem_Close() {
    TamGameSound::PlayEffect_ButtonClick();
    TamScene_MainGame* scene = TamScene_MainGame::Instance();
    if (scene) scene->PauseLevel();
    Engine::Node* root = Popup_DescriptionItem.Root.Get();
    SetShown(root, false);
    Engine::Node* detail = root && root->ChildCount() > 1 ? root->GetChild(1) : nullptr;
    SetShown(FindBelow(detail, "Nutrition"), false);
    SetShown(FindBelow(detail, "Normal"), false);
    SetShown(Popup_DescriptionItem.ClickBlock.Get(), false);
    TamStageGameMode* mode = StageGameMode();
    if (!mode || !mode->CheckGameClear()) return;
    const float left = TamNetDataCenter::GameTimer;
    TamNetDataCenter::GameTimer = 0.0f;
    _lastStars = TamNetDataCenter::StarCount(static_cast<std::int32_t>(left));
    OpenResultPopup();
    TamNetDataCenter::GameState = eGameState::Result;
    // A guest's clear is not the school's to keep, and a run with no sign-in at all (a
    // level opened straight from the command line) has no pupil to keep it for.
    if (NetworkManager::isGuestLogin || !NetworkManager::isLogin) return;
    NetworkManager::StageClear(0, TamNetDataCenter::Stage, TamNetDataCenter::GameLevel);
    if (StarDataManager* stars = StarDataManager::Instance())
        stars->CheckNewRecord(0, TamNetDataCenter::Stage - 1, TamNetDataCenter::GameLevel - 1, _lastStars);
}

// ---- result, retry and pause ----

void TamWindow_MainGame::OpenRetryPopup() {
    TamGameSound::PlayEffect_PopupRetry();
    CloseAllPopups();
    SetShown(Popup_Retry.Root.Get(), true);
}

void TamWindow_MainGame::OpenResultPopup() {
    if (TamNetDataCenter::GameState == eGameState::Result) return;
    KScheduler* scheduler = KScheduler::Instance();
    if (!scheduler) return;
    const Engine::Ref<TamWindow_MainGame> self(this);
    scheduler->Schedule(ResultDelay, [self] {
        TamWindow_MainGame* window = self.Get();
        if (!window) return;
        const Engine::Node* card = window->Popup_DescriptionItem.Root.Get();
        if (card && card->ActiveInHierarchy()) return;
        window->CloseAllPopups();
        SetShown(window->Popup_Result.Root.Get(), true);
        window->_isOnPopupResult = true;
        Engine::Node* tagged = nullptr;
        if (Engine::Node* result = window->Popup_Result.Root.Get())
            result->Walk(true, [&](const Engine::Node& n) {
                if (!tagged && n.CompareTag("PopupResult_Score")) tagged = const_cast<Engine::Node*>(&n);
                return !tagged;
            });
        if (auto* text = tagged ? tagged->GetComponent<Engine::UI::Text>() : nullptr)
            text->SetText(Format("+ {0}", TamNetDataCenter::Score));
        TamGameSound::PlayEffect_PopupResult();
        window->ShowStars();
        if (TamScene_MainGame* scene = TamScene_MainGame::Instance()) scene->PlayLevel();
    });
}

void TamWindow_MainGame::ShowStars() {
    for (const auto& star : Popup_Result.Stars) SetShown(star.Get(), false);
    const std::int32_t earned = std::min<std::int32_t>(_lastStars, static_cast<std::int32_t>(Popup_Result.Stars.size()));
    for (std::int32_t i = 0; i < earned; ++i) {
        const Engine::Ref<Engine::Node> star = Popup_Result.Stars[static_cast<std::size_t>(i)];
        // One star at a time after the popup's own entrance, each with its rising cue.
        DelayRun(StarInterval * static_cast<float>(i + 1), [star, i] {
            SetShown(star.Get(), true);
            TamGameSound::PlayEffect_Star(i + 1);
        });
    }
}

namespace {
void Fade(std::function<void()> next) {
    if (KWindowManager* windows = KWindowManager::Instance()) windows->FadeOutIn(TamWindow_MainGame::FadeSeconds, std::move(next));
    else next();
}
}  // namespace

void TamWindow_MainGame::OnClick_ToLobby() {
    if (TamRoot* root = TamRoot::Instance()) root->ChangeToLobby();
}

void TamWindow_MainGame::OnClick_Retry() { OnClickRetry_Retry(); }

void TamWindow_MainGame::OnClickRetry_Retry() {
    TamGameSound::PlayEffect_ButtonClick();
    const Engine::Ref<TamWindow_MainGame> self(this);
    Fade([self] {
        TamGameSound::PlayBGM_Stage(TamNetDataCenter::Stage);
        if (TamScene_MainGame* scene = TamScene_MainGame::Instance()) scene->RestartLevel();
        if (TamWindow_MainGame* window = self.Get()) SetShown(window->Popup_Retry.Root.Get(), false);
    });
}

void TamWindow_MainGame::OnClickRetry_Return() {
    TamGameSound::PlayEffect_ButtonClick();
    const Engine::Ref<TamWindow_MainGame> self(this);
    Fade([self] {
        if (TamWindow_MainGame* window = self.Get()) window->OnClick_ToLobby();
        if (TamWindow_Lobby* lobby = TamWindow_Lobby::Instance()) lobby->OnClickStage_Select(TamNetDataCenter::Stage);
    });
}

void TamWindow_MainGame::OnClickRetry_Close() {
    OnClick_ToLobby();
    Close();
}

void TamWindow_MainGame::OnClickResult_NextLevel() {
    TamGameSound::PlayEffect_ButtonClick();
    SetShown(Popup_Result.Root.Get(), false);
    const Engine::Ref<TamWindow_MainGame> self(this);
    Fade([self] {
        TamGameSound::PlayBGM_Stage(TamNetDataCenter::Stage);
        TamScene_MainGame* scene = TamScene_MainGame::Instance();
        if (scene && scene->OpenNextLevel()) return;
        if (TamWindow_MainGame* window = self.Get()) window->OnClick_ToLobby();
        if (TamWindow_Lobby* lobby = TamWindow_Lobby::Instance()) lobby->OpenPopup(TamWindow_Lobby::ePopupType::Stage);
    });
}

void TamWindow_MainGame::OnClickResult_Return() {
    TamGameSound::PlayEffect_ButtonClick();
    const Engine::Ref<TamWindow_MainGame> self(this);
    Fade([self] {
        if (TamWindow_MainGame* window = self.Get()) window->OnClick_ToLobby();
        if (TamWindow_Lobby* lobby = TamWindow_Lobby::Instance()) lobby->OnClickStage_Select(TamNetDataCenter::Stage);
    });
}

void TamWindow_MainGame::OnClickResult_Close() {
    OnClick_ToLobby();
    Close();
}

void TamWindow_MainGame::OnClickPause_Open() {
    TamGameSound::PlayEffect_PopupInGameTopUIButton();
    if (TamScene_MainGame* scene = TamScene_MainGame::Instance()) scene->PlayLevel();
    SetShown(Popup_Pause.Root.Get(), true);
}

void TamWindow_MainGame::OnClickPause_Close() {
    TamGameSound::PlayEffect_ButtonClick();
    if (TamScene_MainGame* scene = TamScene_MainGame::Instance()) scene->PauseLevel();
    SetShown(Popup_Pause.Root.Get(), false);
}

void TamWindow_MainGame::OnClickPause_Retry() {
    TamGameSound::PlayEffect_ButtonClick();
    Fade([] {
        if (TamScene_MainGame* scene = TamScene_MainGame::Instance()) scene->RestartLevel();
    });
}

void TamWindow_MainGame::OnClickPause_Help() {
    TamGameSound::PlayEffect_ButtonClick();
    TamWindow_StageTutorial* tutorials = TamWindow_StageTutorial::Instance();
    if (!tutorials) {
        KLogger::WriteError("[TamWindow_MainGame] no tutorial holder in the scene; the pause popup stays");
        return;
    }
    SetShown(Popup_Pause.Root.Get(), false);
    tutorials->SetStageTutorial();
}

void TamWindow_MainGame::OnClickPause_SelectStage() {
    const Engine::Ref<TamWindow_MainGame> self(this);
    Fade([self] {
        if (TamWindow_MainGame* window = self.Get()) window->OnClick_ToLobby();
        TamGameSound::PlayEffect_ButtonClick();
        if (TamWindow_Lobby* lobby = TamWindow_Lobby::Instance()) lobby->OpenPopup(TamWindow_Lobby::ePopupType::Stage);
    });
}

// ---- hint, props, palette, items, camera ----

void TamWindow_MainGame::HintButtonClick() {
    TamGameSound::PlayEffect_HintButtonClick();
    TamScene_MainGame* scene = TamScene_MainGame::Instance();
    if (!scene) return;
    if (auto* screen = scene->GetNode()->GetComponentInChildren<TamStageGameScreen>()) screen->HintButtonClick();
}

void TamWindow_MainGame::OnClick_OpenInteractiveCountBtn() {
    TamGameSound::PlayEffect_ButtonClick();
    Engine::Node* popups = FindBelow(GetNode(), "Popups", true);
    SetShown(FindBelow(popups, "PopUp_InteractivesUI"), true);
}

void TamWindow_MainGame::OnClick_CloseInteractiveCountBtn() {
    TamGameSound::PlayEffect_ButtonClick();
    Engine::Node* popups = FindBelow(GetNode(), "Popups", true);
    SetShown(FindBelow(popups, "PopUp_InteractivesUI", true), false);
}

void TamWindow_MainGame::ChangeColorInteractiveUIOfTexture(const Engine::Node* obj) {
    Engine::Node* popup = Popup_Interactives.Root.Get();
    if (!obj || !popup || popup->ChildCount() == 0 || popup->GetChild(0)->ChildCount() == 0) return;
    Engine::Node* icons = popup->GetChild(0)->GetChild(0);
    for (std::size_t i = 0; i < icons->ChildCount(); ++i) {
        Engine::Node* icon = icons->GetChild(i);
        if (icon->Name() != obj->Name()) continue;
        if (auto* image = icon->GetComponent<Engine::UI::Image>()) image->SetColor({1, 1, 1, 1});
    }
}

void TamWindow_MainGame::OnClick_ColorPalette(std::int32_t colorType) {
    const auto type = static_cast<eColorType>(colorType);
    const char* names[] = {"None", "Red", "Green", "Blue", "Max"};
    KLogger::Write("OnClick_ColorPalette:{0}", std::string(colorType >= 0 && colorType <= 4 ? names[colorType] : "?"));
    if (TamStageGameMode* mode = StageGameMode()) mode->SetPaletteColor(type);
}

void TamWindow_MainGame::OnClick_UseItem(std::int32_t itemType) {
    const char* names[] = {"Item01", "Item02", "Item03", "Max"};
    KLogger::Write("OnClick_UseItem:{0}", std::string(itemType >= 0 && itemType <= 3 ? names[itemType] : "?"));
}

void TamWindow_MainGame::OnClick_CameraReset() {
    TamGameSound::PlayEffect_ButtonClick();
    if (TamStageGameLevel* level = StageGameLevel())
        for (TamStageGameScreen* screen : level->StageGameScreens())
            if (TamCameraController* controller = screen->CameraController.Get()) controller->ResetCamera(controller->Setting.Distance);
}

void TamWindow_MainGame::OnValueChanged_CameraZoomInOut() {
    const Engine::UI::Slider* slider = ZoomSlider.Slider.Get();
    TamStageGameLevel* level = StageGameLevel();
    if (!slider || !level) return;
    for (TamStageGameScreen* screen : level->StageGameScreens()) {
        if (!screen->CameraController) continue;
        auto* controller = screen->GetNode()->GetComponentInChildren<TamCameraController>();
        if (!controller) continue;
        controller->Setting.Distance = slider->Value();
        if (Engine::Node* target = controller->SmoothTarget.Get())
            controller->GetNode()->SetPosition(target->Position() +
                                               controller->GetNode()->Rotation() * Engine::Vector3(0, 0, -controller->Setting.Distance));
    }
}

// ---- reflection ----

void TamWindow_MainGame::SetLeftHanded(bool leftHanded) {
    if (leftHanded == _leftHanded) return;
    _leftHanded = leftHanded;
    // Mirroring is its own inverse: the same step both ways.
    for (const auto& child : GetNode()->Children()) {
        auto* rt = child->GetComponent<Engine::UI::RectTransform>();
        if (!rt) continue;
        const Engine::Vector2 min = rt->AnchorMin(), max = rt->AnchorMax(), pivot = rt->Pivot();
        rt->SetAnchors({1.0f - max.x, min.y}, {1.0f - min.x, max.y});
        rt->SetPivot({1.0f - pivot.x, pivot.y});
        const Engine::Vector2 at = rt->AnchoredPosition();
        rt->SetAnchoredPosition({-at.x, at.y});
    }
}

TAMARISK_REFLECT_CLASS(TamWindow_MainGame::NTutorialWindow, "Kvo.Tamarisk.TamWindow_MainGame+NTutorialWindow") {
    using T = TamWindow_MainGame::NTutorialWindow;
    type.Field("IsTutorial", &T::IsTutorial).Field("WindowRoot", &T::WindowRoot).Field("TutorialText", &T::TutorialText);
}
TAMARISK_REFLECT_CLASS(TamWindow_MainGame::NItemWindow, "Kvo.Tamarisk.TamWindow_MainGame+NItemWindow") {
    type.Field("ItemCounts", &TamWindow_MainGame::NItemWindow::ItemCounts);
}
TAMARISK_REFLECT_CLASS(TamWindow_MainGame::NInformation, "Kvo.Tamarisk.TamWindow_MainGame+NInformation") {
    using T = TamWindow_MainGame::NInformation;
    type.Field("Level", &T::Level).Field("Timer", &T::Timer).Field("Score", &T::Score);
}
TAMARISK_REFLECT_CLASS(TamWindow_MainGame::NGameModeWindow, "Kvo.Tamarisk.TamWindow_MainGame+NGameModeWindow") {
    using T = TamWindow_MainGame::NGameModeWindow;
    type.Field("Roots", &T::Roots).Field("CurrentMode", &T::CurrentMode);
}
TAMARISK_REFLECT_CLASS(TamWindow_MainGame::NPopup_DescriptionItem, "Kvo.Tamarisk.TamWindow_MainGame+NPopup_DescriptionItem") {
    using T = TamWindow_MainGame::NPopup_DescriptionItem;
    type.Field("Root", &T::Root).Field("ClickBlock", &T::ClickBlock);
}
TAMARISK_REFLECT_CLASS(TamWindow_MainGame::NPopup, "Kvo.Tamarisk.TamWindow_MainGame+NPopup") {
    type.Field("Root", &TamWindow_MainGame::NPopup::Root);
}
TAMARISK_REFLECT_CLASS(TamWindow_MainGame::NPopup_Result, "Kvo.Tamarisk.TamWindow_MainGame+NPopup_Result") {
    using T = TamWindow_MainGame::NPopup_Result;
    type.Field("Root", &T::Root).Field("Score", &T::Score).Field("Stars", &T::Stars);
}
TAMARISK_REFLECT_CLASS(TamWindow_MainGame::NZoomButtons, "Kvo.Tamarisk.TamWindow_MainGame+NZoomButtons") {
    type.Field("Slider", &TamWindow_MainGame::NZoomButtons::Slider);
}

TAMARISK_REFLECT_CLASS(TamWindow_MainGame, "Kvo.Tamarisk.TamWindow_MainGame") {
    using T = TamWindow_MainGame;
    type.Base<KWindow_base>()
        .Field("TutorialWindow", &T::TutorialWindow)
        .Field("ItemWindow", &T::ItemWindow)
        .Field("Information", &T::Information)
        .Field("GameModeWindow", &T::GameModeWindow)
        .Field("Popup_DescriptionItem", &T::Popup_DescriptionItem)
        .Field("Popup_Guid", &T::Popup_Guid)
        .Field("Popup_Retry", &T::Popup_Retry)
        .Field("Popup_Result", &T::Popup_Result)
        .Field("Popup_Pause", &T::Popup_Pause)
        .Field("Popup_Interactives", &T::Popup_Interactives)
        .Field("ZoomSlider", &T::ZoomSlider)
        .Method("RefreshWindow", &T::RefreshWindow)
        .Method("OnClick_ToLobby", &T::OnClick_ToLobby)
        .Method("OnClick_Retry", &T::OnClick_Retry)
        .Method("OnClickRetry_Close", &T::OnClickRetry_Close)
        .Method("OnClickRetry_Retry", &T::OnClickRetry_Retry)
        .Method("OnClickRetry_Return", &T::OnClickRetry_Return)
        .Method("OnClickResult_Close", &T::OnClickResult_Close)
        .Method("OnClickResult_NextLevel", &T::OnClickResult_NextLevel)
        .Method("OnClickResult_Return", &T::OnClickResult_Return)
        .Method("OnClickPause_Open", &T::OnClickPause_Open)
        .Method("OnClickPause_Close", &T::OnClickPause_Close)
        .Method("OnClickPause_Retry", &T::OnClickPause_Retry)
        .Method("OnClickPause_SelectStage", &T::OnClickPause_SelectStage)
        .Method("OnClickPause_Help", &T::OnClickPause_Help)
        .Method("OnClickDescriptionItem_Close", &T::OnClickDescriptionItem_Close)
        .Method("OnClick_ChangeImage", &T::OnClick_ChangeImage, {"IconPanel"})
        .Method("HintButtonClick", &T::HintButtonClick)
        .Method("OnClick_OpenInteractiveCountBtn", &T::OnClick_OpenInteractiveCountBtn)
        .Method("OnClick_CloseInteractiveCountBtn", &T::OnClick_CloseInteractiveCountBtn)
        .Method("OnClick_ColorPalette", &T::OnClick_ColorPalette, {"colorType"})
        .Method("OnClick_UseItem", &T::OnClick_UseItem, {"itemType"})
        .Method("OnClick_CameraReset", &T::OnClick_CameraReset)
        .Method("OnValueChanged_CameraZoomInOut", &T::OnValueChanged_CameraZoomInOut);
}

}  // namespace Kvo::Tamarisk
