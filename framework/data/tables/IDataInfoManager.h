// Tables owned by a class that is not a KDataInfoManager: what KUtil::LoadExcelDataInfos
// needs of such an owner.
#pragma once

#include "framework/data/serialization/KSerialization.h"

#include <string>

namespace Kvo {

class IDataInfoManager {
public:
    virtual ~IDataInfoManager() = default;

    virtual void Clear() = 0;
    virtual void WriteAllBinaryDataInfos(const std::string& filename) = 0;
    // The object read from the binary form in `filename`.
    virtual KSerializedObject ReadAllBinaryDataInfos(const std::string& filename) = 0;
};

}  // namespace Kvo
