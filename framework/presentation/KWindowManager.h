// Loads window templates by class name, keeps the windows it loaded, opens them on its base
// canvas, closes, toggles and destroys them, shows the framework's message box and hands
// the pressed button to an answer callback, and fades the screen to black and back.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/base/KLogger.h"
#include "framework/core/KSingleton.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KWindow_base.h"
#include "framework/presentation/eMessageBoxButton.h"
#include "framework/presentation/eMessageBoxType.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Kvo {

class KWindow_MessageBox;

class KWindowManager : public KSingleton<KWindowManager> {
public:
    using AnswerCallback = std::function<void(eMessageBoxButton)>;

    // The live manager, never making one (windows that close themselves ask this).
    static KWindowManager* Existing() { return s_existing.Get(); }

    // Set in the scene set-up; BaseCanvas falls back to the canvas on the manager's node.
    Engine::Ref<Engine::UI::Image> _fade_image;
    Engine::Ref<Engine::UI::Canvas> BaseCanvas;
    Engine::Ref<Engine::UI::Canvas> PostCanvas;

    // --- opening ---------------------------------------------------------------------
    // Fire and forget: a failure is written to the error log.
    template <class T>
    void OpenWindow(bool fullscreen = true) {
        OpenWindowAsync<T>(0.0f, 0.0f, fullscreen).Forget("KWindowManager.OpenWindow");
    }
    template <class T>
    void OpenWindow(float x, float y) {
        OpenWindowAsync<T>(x, y, false).Forget("KWindowManager.OpenWindow");
    }
    template <class T>
    Engine::Task<T*> OpenWindowAsync(bool fullscreen = true) {
        return OpenWindowAsync<T>(0.0f, 0.0f, fullscreen);
    }
    // The window, found among the loaded ones or loaded now, active, on the base canvas and
    // in front of the other windows; none (and an error line) when it cannot be loaded.
    template <class T>
    Engine::Task<T*> OpenWindowAsync(float x, float y, bool fullscreen = false);

    // Loads T's template from T's GuiPath followed by its class name.
    template <class T>
    Engine::Task<T*> LoadWindowAsync();
    // The template at path, instantiated through the asset manager (cached); a window
    // that comes back joins the list.
    virtual Engine::Task<KWindow_base*> LoadWindowAsync(std::string className, std::string path);

    template <class T>
    T* FindWindow() const {
        for (const auto& window : _windows)
            if (T* found = dynamic_cast<T*>(window.Get())) return found;
        return nullptr;
    }
    // Checks once per frame until a T is among the loaded windows; waits without limit.
    template <class T>
    Engine::Task<T*> FindWindowAsync();
    template <class T>
    bool IsOpend() const {
        T* window = FindWindow<T>();
        return window && window->GetNode()->ActiveSelf();
    }

    template <class T>
    void ToggleWindow(float x, float y) {
        ToggleWindowAsync<T>(x, y).Forget("KWindowManager.ToggleWindow");
    }
    template <class T>
    Engine::Task<> ToggleWindowAsync(float x, float y);

    // --- closing ---------------------------------------------------------------------
    template <class T>
    void CloseWindow(bool destroy = true) {
        CloseWindow(FindWindow<T>(), destroy);
    }
    // Deactivates the window (it stays loaded), or with destroy takes it out of the list
    // and destroys its node. None does nothing.
    void CloseWindow(KWindow_base* window, bool destroy = false);
    void CloseAllWindows();
    void DestroyAllWindows();
    std::size_t WindowCount() const { return _windows.size(); }

    // canvasType 1: under PostCanvas; any other value: under BaseCanvas.
    virtual void MoveToCanvas(Engine::UI::RectTransform* rectTM, int canvasType);
    // Black fade in over duration seconds, then fun_next, then the fade out. The fade image
    // draws over everything, windows, popups and markers of every canvas included: it is
    // given a canvas of its own that sorts at FadeSortingOrder.
    virtual void FadeOutIn(float duration, std::function<void()> fun_next);
    static constexpr int FadeSortingOrder = 32767;

    // --- message box -----------------------------------------------------------------
    void ShowMessageBox(eMessageBoxType mbtype, std::string text, AnswerCallback fun_res = {});
    void CloseMessageBox(eMessageBoxButton btnType = eMessageBoxButton::OK);
    void ShowErrorMessage(std::string text, AnswerCallback fun_res = {}) {
        ShowMessageBox(eMessageBoxType::None, std::move(text), std::move(fun_res));
    }
    void SetMessageBox(KWindow_MessageBox* msgbox);
    KWindow_MessageBox* MessageBox() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Task<> ShowMessageBoxAsync(eMessageBoxType mbtype, std::string text, AnswerCallback fun_res);
    Engine::Routine FadeRoutine(float duration, std::function<void()> fun_next);
    Engine::Routine PollRoutine(std::function<bool()> found);
    void Place(KWindow_base* window, float x, float y, bool fullscreen);
    // The load already running for that class, or a new one: two opens in a row make one window.
    Engine::Task<KWindow_base*> LoadOnce(const std::string& className, std::string path);
    static void ReportMissing(const std::string& className);
    template <class T>
    static std::string WindowPath(const std::string& className);

    std::vector<Engine::Ref<KWindow_base>> _windows;
    Engine::Ref<KWindow_MessageBox> _messageBox;
    std::map<std::string, Engine::Task<KWindow_base*>> _loading;

    static inline Engine::Ref<KWindowManager> s_existing;
};

template <class T>
std::string KWindowManager::WindowPath(const std::string& className) {
    std::string path = T::GuiPath() + className;
    if (KAssetManager::DefaultAssetType() == eAssetType::AddressableAsset) path += ".prefab";
    return path;
}

template <class T>
Engine::Task<T*> KWindowManager::LoadWindowAsync() {
    const std::string className = KSingletonDetail::ClassName(typeid(T));
    KWindow_base* window = co_await LoadWindowAsync(className, WindowPath<T>(className));
    co_return dynamic_cast<T*>(window);
}

template <class T>
Engine::Task<T*> KWindowManager::OpenWindowAsync(float x, float y, bool fullscreen) {
    const std::string className = KSingletonDetail::ClassName(typeid(T));
    const Engine::Ref<KWindowManager> self(this);
    T* window = FindWindow<T>();
    if (!window) {
        Engine::Ref<KWindow_base> loaded(co_await LoadOnce(className, WindowPath<T>(className)));
        if (!self) co_return nullptr;
        window = dynamic_cast<T*>(loaded.Get());
    }
    if (!window) {
        ReportMissing(className);
        co_return nullptr;
    }
    Place(window, x, y, fullscreen);
    co_return window;
}

template <class T>
Engine::Task<T*> KWindowManager::FindWindowAsync() {
    const Engine::Ref<KWindowManager> self(this);
    if (T* found = FindWindow<T>()) co_return found;
    Engine::TaskCompletionSource<bool> done;
    StartRoutine(PollRoutine([this, done]() mutable {
        if (!FindWindow<T>()) return false;
        done.SetResult(true);
        return true;
    }));
    co_await done.GetTask();
    co_return self ? FindWindow<T>() : nullptr;
}

template <class T>
Engine::Task<> KWindowManager::ToggleWindowAsync(float x, float y) {
    if (IsOpend<T>()) {
        CloseWindow<T>(false);
        co_return;
    }
    co_await OpenWindowAsync<T>(x, y, false);
}

}  // namespace Kvo
