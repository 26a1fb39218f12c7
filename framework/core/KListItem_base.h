// Base of the items that windows put in their lists.
#pragma once

#include "framework/core/KObject.h"

namespace Kvo {

class KListItem_base : public KObject {};

}  // namespace Kvo
