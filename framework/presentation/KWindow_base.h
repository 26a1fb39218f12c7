// Base of the framework's interface windows (lobby, game screen, message box, loading bar):
// opening and closing, button locks that time out, button groups by parent node, the
// list-item helpers, and focus reports on pointer-downs.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/resources/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/KObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Kvo {

class KWindow_base : public KObject, public Engine::UI::IPointerDownHandler {
public:
    struct OverlapInfo {
        float _wait_time = 10.0f;
        std::function<void()> _error_action;
        std::int64_t _lock_id = 0;
    };

    // Report pointer-downs on the window through OnFocusWindow.
    bool UsingFocusWindow = true;
    static inline std::function<void(KWindow_base*)> OnFocusWindow;

    // Folder prefix of window templates. A subclass may declare its own GuiPath() and
    // SetGuiPath() to load from another folder; the manager asks the class it loads.
    static const std::string& GuiPath() { return s_guiPath; }
    static void SetGuiPath(std::string path) { s_guiPath = std::move(path); }

    Engine::UI::RectTransform* RectTransform() const { return _rectTransform.Get(); }

    virtual void Open();
    virtual void Close();
    // Flips the window's node; returns the new state.
    virtual bool ToggleOpenClose();
    // Flips the given node; returns the state it had before.
    virtual bool ToggleOpenClose(Engine::Node* node);
    using KObject::SetPosition;
    // The anchored position of the window's rectangle.
    virtual void SetPosition(Engine::Vector2 pos);
    virtual void RefreshData() {}
    virtual void FadeEnd() {}

    // Disables the window's buttons until ButtonUnlock or wait_time seconds of scaled
    // time pass; on time-out the buttons come back and error_action is called. Returns the
    // lock's id. The window must be active (the lock runs as its routine).
    std::int64_t ButtonLock(std::function<void()> error_action = {}) { return ButtonLock(10.0f, std::move(error_action)); }
    virtual std::int64_t ButtonLock(float wait_time, std::function<void()> error_action = {});
    // True when there was no such lock (expired, released or never made).
    virtual bool ButtonUnlock(std::int64_t lock_id, bool enable_button = true);
    void DisableButton();
    void EnableButton();

    void SetGroupButton();
    void DisableGroupButton();
    void EnableGroupButton();
    const std::optional<std::string>& DisabledGroupName() const { return _disable_group_name; }

    void OnPointerDown(Engine::UI::PointerEventData& eventData) override;

    // --- list items ----------------------------------------------------------------
    // Destroys every child of parentTM at the end of the frame.
    static void ClearListItem(Engine::Node* parentTM);
    // A copy of the template under parentTM; its T component, or none (the copy is then
    // destroyed, so nothing half-made stays in the list).
    template <class T>
    static T* AddListItem(const Engine::Prefab& itemTemplate, Engine::Node* parentTM, bool resetTM = true);
    template <class T>
    static std::vector<T*> GetListItems(Engine::Node* parentTM);
    template <class T, class Pred>
    static void RemoveListItem(Engine::Node* parentTM, Pred pred);

protected:
    void Awake() override;

private:
    Engine::Routine LockRoutine(OverlapInfo info);
    void SetButtonsInteractable(bool on);

    static inline std::string s_guiPath;

    Engine::Ref<Engine::UI::RectTransform> _rectTransform;
    std::map<std::int64_t, Engine::RoutineHandle> _overlap_locks;
    std::map<std::string, std::vector<Engine::Ref<Engine::UI::Button>>> _button_groups;
    std::optional<std::string> _disable_group_name;
};

template <class T>
T* KWindow_base::AddListItem(const Engine::Prefab& itemTemplate, Engine::Node* parentTM, bool resetTM) {
    Engine::Node* node = Engine::Instantiate(itemTemplate, Engine::Vector3(0, 0, 0), Engine::Quaternion(1, 0, 0, 0), nullptr);
    if (!node) return nullptr;
    T* item = node->GetComponent<T>();
    if (!item) {
        Engine::Object::DestroyImmediate(node);
        return nullptr;
    }
    if (parentTM) node->SetParent(parentTM, true);
    if (resetTM) {
        node->SetLocalPosition({0, 0, 0});
        node->SetLocalScale({1, 1, 1});
    }
    return item;
}

template <class T>
std::vector<T*> KWindow_base::GetListItems(Engine::Node* parentTM) {
    std::vector<T*> items;
    if (!parentTM) return items;
    for (const auto& child : parentTM->Children())
        if (T* t = child->GetComponent<T>()) items.push_back(t);
    return items;
}

template <class T, class Pred>
void KWindow_base::RemoveListItem(Engine::Node* parentTM, Pred pred) {
    if (!parentTM) return;
    for (std::size_t i = parentTM->ChildCount(); i-- > 0;) {
        Engine::Node* child = parentTM->GetChild(i);
        if (T* t = child->GetComponent<T>(); t && pred(t)) Engine::Object::Destroy(child);
    }
}

}  // namespace Kvo
