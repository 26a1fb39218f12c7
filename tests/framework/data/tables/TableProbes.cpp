#include "TableProbes.h"

#include "framework/data/nrbf/Binder.h"

namespace TableTest {

namespace {
constexpr std::string_view kColumn = Kvo::KDataInfo::ColumnAttribute;
}

TAMARISK_REFLECT_CLASS(ProbeBase, "Tests.Tables.ProbeBase") {
    using T = ProbeBase;
    type.Base<Kvo::KDataInfo>()
        .Field("Shared", &T::Shared).Attr(kColumn, 4)
        .Field("_guarded", &T::_guarded, Engine::eAccess::NonPublic).Attr(kColumn, 5)
        .Attr(Kvo::Nrbf::Binder::ProtectedAttribute)
        .Field("_hidden", &T::_hidden, Engine::eAccess::NonPublic).Attr(kColumn, 6);
}

TAMARISK_REFLECT_CLASS(ProbeRecord, "Tests.Tables.ProbeRecord") {
    using T = ProbeRecord;
    type.Base<ProbeBase>()
        .ClassAttr(Kvo::KDataInfo::SkipRowAttribute, 0)
        .Field("Key", &T::Key).Attr(kColumn, 0)
        .Field("Name", &T::Name).Attr(kColumn, 1)
        .Field("Params", &T::Params).Attr(kColumn, 2)
        .Field("Counts", &T::Counts).Attr(kColumn, 3)
        .Field("Unmapped", &T::Unmapped);
}

TAMARISK_REFLECT_CLASS(PlainRecord, "Tests.Tables.PlainRecord") {
    type.Base<Kvo::KDataInfo>()
        .Field("First", &PlainRecord::First).Attr(kColumn, 0)
        .Field("Second", &PlainRecord::Second).Attr(kColumn, 1);
}

TAMARISK_REFLECT_CLASS(ProbeManager, "Tests.Tables.ProbeManager") {
    using T = ProbeManager;
    type.Base<Kvo::KDataInfoManager>()
        .Field("Records", &T::Records)
        .Field("Order", &T::Order)
        .Field("Title", &T::Title)
        .Field("_secret", &T::_secret, Engine::eAccess::NonPublic);
}

TAMARISK_REFLECT_CLASS(HiddenManager, "Tests.Tables.HiddenManager") {
    type.Base<Kvo::KDataInfoManager>().Field("_table", &HiddenManager::_table, Engine::eAccess::NonPublic);
}

}  // namespace TableTest
