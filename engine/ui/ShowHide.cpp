#include "engine/ui/ShowHide.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"

namespace Engine::UI {

namespace {
Node* Target(const ShowHide& s) {
    Node* node = s.target.Get();
    if (!node) Log::Warning("ShowHide on '" + s.GetNode()->Path() + "': the target is not set or gone");
    return node;
}
}  // namespace

void ShowHide::Show() {
    if (Node* n = Target(*this)) n->SetActive(true);
}
void ShowHide::Hide() {
    if (Node* n = Target(*this)) n->SetActive(false);
}
void ShowHide::Flip() {
    if (Node* n = Target(*this)) n->SetActive(!n->ActiveSelf());
}

TAMARISK_REFLECT_CLASS(ShowHide, "Engine.UI.ShowHide") {
    using T = ShowHide;
    type.Base<Behaviour>().Field("target", &T::target).Method("Show", &T::Show).Method("Hide", &T::Hide).Method("Flip", &T::Flip);
}

}  // namespace Engine::UI
