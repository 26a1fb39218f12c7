#include "framework/data/tables/KNetData.h"

#include <string>
#include <typeindex>

namespace Kvo {

std::shared_ptr<KNetData> KNetData::Clone() const {
    const Engine::ObjectView self = Engine::TypeRegistry::Resolve(this);
    const Engine::TypeInfo& type = *self.type;
    // A class nobody registered resolves to one of its bases; copying as that base would
    // silently drop the derived fields.
    if (type.TypeIndex() != std::type_index(typeid(*this)))
        throw Engine::ReflectionError(std::string("Cannot clone a record of unregistered class ") + typeid(*this).name() +
                                      ": register it with TAMARISK_REFLECT_CLASS or override Clone");
    if (!type.CanCreate() || !type.CanCopy())
        throw Engine::ReflectionError("Cannot clone a " + std::string(type.FullName()) +
                                      ": it needs a public default constructor and copy assignment");
    void* copy = type.New();
    try {
        type.CopyAssign(copy, self.address);
    } catch (...) {
        type.Delete(copy);
        throw;
    }
    std::shared_ptr<void> owner(copy, [&type](void* object) { type.Delete(object); });
    auto* record = static_cast<KNetData*>(type.UpcastTo(copy, Engine::TypeOf<KNetData>()));
    if (record == nullptr)
        throw Engine::ReflectionError("Cannot clone a " + std::string(type.FullName()) +
                                      ": its registration does not name its base classes up to Kvo.KNetData");
    return std::shared_ptr<KNetData>(std::move(owner), record);
}

void KNetData::Read(KBinaryReader&) {}

void KNetData::Write(KBinaryWriter&) const {}

TAMARISK_REFLECT_CLASS(KNetData, "Kvo.KNetData") {
    type.Field("<Guid>k__BackingField", &KNetData::_guid, Engine::eAccess::NonPublic)
        .Property("Guid", &KNetData::Guid, &KNetData::SetGuid);
}

}  // namespace Kvo
