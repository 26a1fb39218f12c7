#include "framework/presentation/KWindow_base.h"

#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "framework/presentation/KWindowManager.h"
#include "framework/util/KUtilId.h"
#include "framework/util/KUtilScene.h"

namespace Kvo {

void KWindow_base::Awake() {
    KObject::Awake();
    _rectTransform = GetComponent<Engine::UI::RectTransform>();
}

void KWindow_base::Open() { GetNode()->SetActive(true); }

void KWindow_base::Close() {
    if (KWindowManager* manager = KWindowManager::Existing()) manager->CloseWindow(this, false);
}

bool KWindow_base::ToggleOpenClose() {
    Engine::Node* node = GetNode();
    node->SetActive(!node->ActiveSelf());
    return node->ActiveSelf();
}

bool KWindow_base::ToggleOpenClose(Engine::Node* node) {
    if (!node) return false;
    const bool before = node->ActiveSelf();
    node->SetActive(!before);
    return before;
}

void KWindow_base::SetPosition(Engine::Vector2 pos) {
    if (auto* rect = _rectTransform.Get()) rect->SetAnchoredPosition(pos);
}

std::int64_t KWindow_base::ButtonLock(float wait_time, std::function<void()> error_action) {
    const std::int64_t id = KUtil::CreateUniqueId();
    _overlap_locks[id] = StartRoutine(LockRoutine(OverlapInfo{wait_time, std::move(error_action), id}));
    return id;
}

Engine::Routine KWindow_base::LockRoutine(OverlapInfo info) {
    DisableButton();
    co_await Engine::WaitForSeconds{info._wait_time};
    EnableButton();
    // Taken out before the report, so an error action that unlocks finds nothing to stop.
    _overlap_locks.erase(info._lock_id);
    if (info._error_action) info._error_action();
}

bool KWindow_base::ButtonUnlock(std::int64_t lock_id, bool enable_button) {
    auto it = _overlap_locks.find(lock_id);
    if (it == _overlap_locks.end()) return true;
    StopRoutine(it->second);
    _overlap_locks.erase(it);
    if (enable_button) EnableButton();
    return false;
}

void KWindow_base::SetButtonsInteractable(bool on) {
    for (Engine::UI::Button* button : GetNode()->GetComponentsInChildren<Engine::UI::Button>(false))
        button->SetInteractable(on);
}

void KWindow_base::DisableButton() { SetButtonsInteractable(false); }
void KWindow_base::EnableButton() { SetButtonsInteractable(true); }

void KWindow_base::SetGroupButton() {
    _button_groups.clear();
    for (Engine::UI::Button* button : GetNode()->GetComponentsInChildren<Engine::UI::Button>(false))
        if (Engine::Node* parent = button->GetNode()->Parent()) _button_groups[parent->Name()].emplace_back(button);
}

void KWindow_base::DisableGroupButton() {
    Engine::UI::EventSystem* events = Engine::UI::EventSystem::Current();
    Engine::Node* selected = events ? events->SelectedNode() : nullptr;
    if (!selected) return;
    Engine::Node* parent = selected->Parent();
    if (!parent) return;
    const std::string name = parent->Name();
    if (!_button_groups.contains(name)) SetGroupButton();
    auto it = _button_groups.find(name);
    if (it == _button_groups.end()) return;
    for (auto& button : it->second)
        if (button) button->SetInteractable(false);
    _disable_group_name = name;
}

void KWindow_base::EnableGroupButton() {
    if (_disable_group_name) {
        if (auto it = _button_groups.find(*_disable_group_name); it != _button_groups.end())
            for (auto& button : it->second)
                if (button) button->SetInteractable(true);
    }
    _disable_group_name.reset();
}

void KWindow_base::OnPointerDown(Engine::UI::PointerEventData&) {
    if (UsingFocusWindow && OnFocusWindow) OnFocusWindow(this);
}

void KWindow_base::ClearListItem(Engine::Node* parentTM) {
    if (parentTM) KUtil::DestroyAllChildren(parentTM);
}

TAMARISK_REFLECT_CLASS(KWindow_base, "Kvo.KWindow_base") {
    using T = KWindow_base;
    type.Base<KObject>()
        .Field("UsingFocusWindow", &T::UsingFocusWindow)
        .Method("Open", static_cast<void (T::*)()>(&T::Open))
        .Method("Close", &T::Close)
        .Method("RefreshData", &T::RefreshData)
        .Method("FadeEnd", &T::FadeEnd)
        .Method("DisableButton", &T::DisableButton)
        .Method("EnableButton", &T::EnableButton);
}

}  // namespace Kvo
