// The small records of the game session. They carry no game rule; the session keeps
// them for the whole run.
#pragma once

#include "framework/data/tables/KNetData.h"
#include "game/flow/eItemType.h"

#include <cstdint>
#include <string>

namespace Kvo::Tamarisk {

class TamNetData : public KNetData {};

class TamNetData_GameState : public TamNetData {};

class TamNetData_User : public TamNetData {
public:
    std::string UserID;
    std::string Password;  // never logged
};

class TamNetData_Item : public TamNetData {
public:
    std::string ItemID;
    eItemType ItemType = eItemType::Item01;
    std::int32_t Count = 0;
};

}  // namespace Kvo::Tamarisk
