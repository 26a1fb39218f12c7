#include "game/flow/TamBaseObject.h"

#include "engine/reflect/Reflect.h"
#include "game/flow/TamRoot.h"
#include "game/flow/TamScene_MainGame.h"

namespace Kvo::Tamarisk {

TamRoot* TamBaseObject::Root() const { return TamRoot::Instance(); }

TamScene_Lobby* TamBaseObject::Scene_Lobby() const {
    TamRoot* root = Root();
    return root ? root->Scene_Lobby() : nullptr;
}

TamScene_MainGame* TamBaseObject::Scene_MainGame() const {
    TamRoot* root = Root();
    return root ? root->Scene_MainGame() : nullptr;
}

ITamMainGameWindow* TamBaseObject::Window_MainGame() const {
    TamScene_MainGame* scene = Scene_MainGame();
    return scene ? scene->Window_MainGame() : nullptr;
}

TAMARISK_REFLECT_CLASS(TamBaseObject, "Kvo.Tamarisk.TamBaseObject") { type.Base<KObject>(); }

}  // namespace Kvo::Tamarisk
