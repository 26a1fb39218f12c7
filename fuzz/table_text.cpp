// libFuzzer target: the text forms of table data. The first byte picks a reader, the rest
// is its input: the JSON form of a table or an item record, the XML form of a record, or a cell text
// through the parse families of the data tables. Each must give a value or one of the
// typed errors its callers handle; any other exception or a crash is a finding.
#include "engine/reflect/JsonBinding.h"
#include "engine/reflect/ReflectionError.h"
#include "framework/base/KFormat.h"
#include "framework/data/nrbf/Binder.h"
#include "framework/data/serialization/KSerializationError.h"
#include "framework/data/serialization/KUtilSerialization.h"
#include "framework/data/tables/KDataInfo.h"
#include "tests/support/BinderMirror.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace {

using Kvo::BinderTest::eKind;
using Kvo::BinderTest::Item;
using Kvo::BinderTest::Table;
using Kvo::KDataInfo;

void ReadJson(std::string_view text) {
    (void)Kvo::KUtil::FromJson<Table>(text);
    (void)Kvo::KUtil::FromJson<Item>(text);
}

void ReadXml(std::string_view text) {
    Item item;  // the XML form has no dictionaries, so no table
    Kvo::KUtil::FromXml(text, Engine::TypeOf<Item>(), &item);
}

void ParseCell(std::string_view text) {
    (void)KDataInfo::SplitSeparator(text);
    (void)KDataInfo::SplitSeparator(text, "|;");
    (void)KDataInfo::ParseIntArray(text);
    (void)KDataInfo::ParseLongArray(text);
    (void)KDataInfo::ParseFloatArray(text);
    (void)KDataInfo::ParseBoolArray(text);
    (void)KDataInfo::ParseStringArray(text, ",");
    (void)KDataInfo::ParseEnumArray<eKind>(text);
    (void)KDataInfo::ParseEnumMask<eKind>(text);
    (void)KDataInfo::ParseInt(text);
    (void)KDataInfo::ParseDouble(text);
    try {
        (void)KDataInfo::ParseVector3(text);
    } catch (const Kvo::FormatError&) {
    }
    try {
        (void)KDataInfo::ParseDictionary<std::int32_t, float>(text, ',', ':');
    } catch (const Kvo::FormatError&) {
    }
    std::map<std::string, std::int32_t> map;
    try {
        KDataInfo::ParseDictionary(text, map, Engine::TypeOf<std::string>(), Engine::TypeOf<std::int32_t>(), '#', '=');
    } catch (const Kvo::FormatError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 3) {
            case 0: ReadJson(text); break;
            case 1: ReadXml(text); break;
            default: ParseCell(text); break;
        }
    } catch (const nlohmann::json::exception&) {
    } catch (const Engine::JsonBindingError&) {
    } catch (const Kvo::SerializationError&) {
    } catch (const Kvo::InvalidCastError&) {
    }
    return 0;
}
