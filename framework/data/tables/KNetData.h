// Base of every transferable record: the session records of the game and the rows of
// the data tables. Gives each record a 64-bit id, a shallow copy of itself and hooks
// for a binary form of its own.
#pragma once

#include "engine/reflect/Reflect.h"

#include <cstdint>
#include <memory>

namespace Kvo {

class KBinaryReader;
class KBinaryWriter;

class KNetData {
public:
    KNetData() = default;
    KNetData(const KNetData&) = default;
    KNetData& operator=(const KNetData&) = default;
    virtual ~KNetData() = default;

    virtual std::int64_t Guid() const { return _guid; }
    virtual void SetGuid(std::int64_t value) { _guid = value; }

    // A new record of this record's own class with every field copied; fields that hold
    // shared objects share them with the original. The class must be registered with
    // the reflection registry (ReflectionError otherwise) and be default-constructible
    // and copyable. Override only for a record that cannot meet that.
    virtual std::shared_ptr<KNetData> Clone() const;

    // The record's own binary form. Both do nothing here: the object-graph serializer
    // writes records through their fields, and only a record that needs another form
    // overrides the pair.
    virtual void Read(KBinaryReader& reader);
    virtual void Write(KBinaryWriter& writer) const;

    // Clone(), seen as T; null when the copy is not a T.
    template <class T>
    std::shared_ptr<T> CloneAs() const {
        return std::dynamic_pointer_cast<T>(Clone());
    }

private:
    TAMARISK_REFLECT_FRIEND(KNetData);

    // Named as the compiler of the .NET records names the backing field of an automatic
    // property, so that member names in the binary table form match the records' own.
    std::int64_t _guid = 0;
};

}  // namespace Kvo
