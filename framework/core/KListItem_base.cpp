/*
 * Registers the list item base with reflection, deriving from KObject.
 */
#include "framework/core/KListItem_base.h"

#include "engine/reflect/Reflect.h"

namespace Kvo {

TAMARISK_REFLECT_CLASS(KListItem_base, "Kvo.KListItem_base") { type.Base<KObject>(); }

}  // namespace Kvo
