#include "framework/data/tables/KUtilDataInfo.h"

#include "framework/base/KLogger.h"
#include "framework/data/files/KFile.h"

#include <istream>
#include <iterator>
#include <ostream>
#include <vector>

namespace Kvo::KUtil {

Engine::Task<bool> LoadExcelDataInfos(const std::string& excelFilename, const std::string& binaryFilename,
                                      IDataInfoManager& manager) {
    if (KFile::Exists(KFile::DataPath() + "/" + excelFilename)) {
        manager.Clear();
        manager.ReadAllBinaryDataInfos(binaryFilename);
        co_return true;
    }
    KLogger::WriteError("[Error]File Not Found.{0}", excelFilename);
    co_return false;
}

void WriteAllBinaryDataInfos(const std::string& filename, const KDataInfoManager& dataInfoManager) {
    const Engine::ObjectView view = Engine::TypeRegistry::Resolve(&dataInfoManager);
    KFile::WriteAllBinaryDatas(filename, [&view](KBinaryFormatter& serializer, std::iostream& stream) {
        const std::vector<std::uint8_t> bytes = serializer.Serialize(*view.type, view.address);
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    });
}

KSerializedObject ReadAllBinaryDataInfos(const std::string& filename) {
    KSerializedObject read;
    KFile::ReadAllBinaryDatas(filename, [&read](KBinaryFormatter& serializer, std::iostream& stream) {
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        KDataInfoManager::RebuildScope rebuilding;
        read = serializer.Deserialize(bytes);
    });
    return read;
}

}  // namespace Kvo::KUtil
