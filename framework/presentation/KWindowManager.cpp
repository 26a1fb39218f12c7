#include "framework/presentation/KWindowManager.h"

#include "engine/core/Time.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "framework/core/KEventHandler.h"
#include "framework/presentation/KWindow_MessageBox.h"

#include <algorithm>

namespace Kvo {

namespace {
constexpr const char* CloseWindowEvent = "CloseWindow";
}

void KWindowManager::Awake() {
    s_existing = this;
    if (!BaseCanvas) BaseCanvas = GetComponent<Engine::UI::Canvas>();
}

void KWindowManager::OnDestroy() {
    if (s_existing.Get() == this) s_existing = nullptr;
}

Engine::Task<KWindow_base*> KWindowManager::LoadWindowAsync(std::string className, std::string path) {
    (void)className;
    const Engine::Ref<KWindowManager> self(this);
    Engine::Node* node = co_await KAssetManager::InstantiateAsync(std::move(path), Engine::Vector3(0, 0, 0),
                                                                  Engine::Quaternion(1, 0, 0, 0), nullptr, true);
    if (!node) co_return nullptr;
    auto* window = node->GetComponent<KWindow_base>();
    if (!window) {
        // A template without a window would otherwise stay in the scene with no owner.
        Engine::Object::Destroy(node);
        co_return nullptr;
    }
    if (!self) {
        Engine::Object::Destroy(node);
        co_return nullptr;
    }
    _windows.emplace_back(window);
    co_return window;
}

Engine::Task<KWindow_base*> KWindowManager::LoadOnce(const std::string& className, std::string path) {
    if (auto it = _loading.find(className); it != _loading.end() && !it->second.IsDone()) return it->second;
    Engine::Task<KWindow_base*> task = LoadWindowAsync(className, std::move(path));
    if (task.IsDone()) _loading.erase(className);
    else {
        _loading[className] = task;
        const Engine::Ref<KWindowManager> self(this);
        task.OnCompleted([self, className] {
            if (KWindowManager* manager = self.Get()) manager->_loading.erase(className);
        });
    }
    return task;
}

void KWindowManager::ReportMissing(const std::string& className) {
    KLogger::WriteError("[Error]Cant Found Window-{0}", className);
}

void KWindowManager::Place(KWindow_base* window, float x, float y, bool fullscreen) {
    Engine::Node* node = window->GetNode();
    node->SetActive(true);
    if (Engine::UI::Canvas* canvas = BaseCanvas.Get()) node->SetParent(canvas->GetNode(), false);
    if (Engine::UI::RectTransform* rect = window->RectTransform()) {
        if (fullscreen) {
            rect->SetOffsetMin({0, 0});
            rect->SetOffsetMax({0, 0});
        } else {
            rect->SetAnchoredPosition({x, y});
        }
    }
    node->SetLocalScale({1, 1, 1});
    node->SetAsLastSibling();
}

Engine::Routine KWindowManager::PollRoutine(std::function<bool()> found) {
    while (!found()) co_await Engine::NextFrame{};
}

void KWindowManager::CloseWindow(KWindow_base* window, bool destroy) {
    if (!window) return;
    if (!destroy) {
        window->GetNode()->SetActive(false);
        return;
    }
    std::erase_if(_windows, [window](const Engine::Ref<KWindow_base>& w) { return !w || w.Get() == window; });
    if (_messageBox.Get() == window) _messageBox = nullptr;
    Engine::Object::Destroy(window->GetNode());
}

void KWindowManager::CloseAllWindows() {
    // A copy: Close may be overridden to take a window out of the list.
    const std::vector<Engine::Ref<KWindow_base>> windows = _windows;
    for (const auto& window : windows)
        if (window) window->Close();
}

void KWindowManager::DestroyAllWindows() {
    for (const auto& window : _windows)
        if (window) Engine::Object::Destroy(window->GetNode());
    _windows = {};
    _messageBox = nullptr;
}

void KWindowManager::MoveToCanvas(Engine::UI::RectTransform* rectTM, int canvasType) {
    if (!rectTM) return;
    Engine::UI::Canvas* canvas = canvasType == 1 ? PostCanvas.Get() : BaseCanvas.Get();
    if (canvas) rectTM->GetNode()->SetParent(canvas->GetNode(), false);
}

void KWindowManager::FadeOutIn(float duration, std::function<void()> fun_next) {
    StartRoutine(FadeRoutine(duration, std::move(fun_next)));
}

Engine::Routine KWindowManager::FadeRoutine(float duration, std::function<void()> fun_next) {
    Engine::UI::Image* image = _fade_image.Get();
    // Without an overlay (or with no time) there is nothing to show: the callback still runs.
    if (!image || duration <= 0.0f) {
        if (fun_next) fun_next();
        co_return;
    }
    const Engine::Ref<Engine::UI::Image> fade(image);
    Engine::Node* fadeNode = fade->GetNode();
    // Above every window and popup, on every canvas, and above the head-up markers.
    auto* top = fadeNode->GetComponent<Engine::UI::Canvas>();
    if (!top) top = fadeNode->AddComponent<Engine::UI::Canvas>();
    top->SetOverrideSorting(true);
    top->SetSortingOrder(FadeSortingOrder);
    fadeNode->SetActive(true);
    for (float t = 0.0f; t <= duration; t += Engine::Time::DeltaTime()) {
        if (!fade) co_return;
        fade->SetColor({0, 0, 0, t / duration});
        co_await Engine::NextFrame{};
    }
    if (fun_next) fun_next();
    for (float t = duration; t >= 0.0f; t -= Engine::Time::DeltaTime()) {
        if (!fade) co_return;
        fade->SetColor({0, 0, 0, t / duration});
        co_await Engine::NextFrame{};
    }
    if (fade) fade->GetNode()->SetActive(false);
}

void KWindowManager::ShowMessageBox(eMessageBoxType mbtype, std::string text, AnswerCallback fun_res) {
    ShowMessageBoxAsync(mbtype, std::move(text), std::move(fun_res)).Forget("KWindowManager.ShowMessageBox");
}

Engine::Task<> KWindowManager::ShowMessageBoxAsync(eMessageBoxType mbtype, std::string text, AnswerCallback fun_res) {
    const Engine::Ref<KWindowManager> self(this);
    if (!_messageBox) {
        KWindow_MessageBox* loaded = co_await OpenWindowAsync<KWindow_MessageBox>(false);
        if (!self || !loaded) co_return;
        _messageBox = loaded;
    }
    KWindow_MessageBox* box = _messageBox.Get();
    box->GetNode()->SetActive(true);
    box->SetType(mbtype);
    box->SetMessage(text);
    if (fun_res) KEventHandler::RegisterEvent<eMessageBoxButton>(box->GetNode(), CloseWindowEvent, std::move(fun_res));
}

void KWindowManager::CloseMessageBox(eMessageBoxButton btnType) {
    KWindow_MessageBox* box = _messageBox.Get();
    if (!box) return;
    Engine::Node* node = box->GetNode();
    node->SetActive(false);
    KEventHandler::ExecuteEvent(node, CloseWindowEvent, btnType);
    KEventHandler::UnregisterEvent(node, CloseWindowEvent);
}

void KWindowManager::SetMessageBox(KWindow_MessageBox* msgbox) { _messageBox = msgbox; }
KWindow_MessageBox* KWindowManager::MessageBox() const { return _messageBox.Get(); }

TAMARISK_REFLECT_CLASS(KWindowManager, "Kvo.KWindowManager") {
    using T = KWindowManager;
    type.Base<Engine::Behaviour>()
        .Field("_fade_image", &T::_fade_image)
        .Field("BaseCanvas", &T::BaseCanvas)
        .Field("PostCanvas", &T::PostCanvas)
        .Method("CloseAllWindows", &T::CloseAllWindows)
        .Method("DestroyAllWindows", &T::DestroyAllWindows);
}

}  // namespace Kvo
