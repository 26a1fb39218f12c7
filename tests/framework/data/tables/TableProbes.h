// Record and manager classes for the table tests: a record with a column of each kind
// the loader meets, and a manager with public and non-public tables.
#pragma once

#include "framework/data/tables/KDataInfo.h"
#include "framework/data/tables/KDataInfoManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace TableTest {

// A base with a field of each access: the loader fills the public one and the one marked
// protected, never the base's private one.
class ProbeBase : public Kvo::KDataInfo {
public:
    std::string Shared = "unset";
    const std::string& Guarded() const { return _guarded; }
    const std::string& Hidden() const { return _hidden; }

protected:
    std::string _guarded = "unset";

private:
    TAMARISK_REFLECT_FRIEND(ProbeBase);
    std::string _hidden = "unset";
};

// Columns: 0 Key, 1 Name, 2 Params, 3 Counts, 4 Shared, 5 _guarded, 6 _hidden. Row 0 is
// skipped; a zero key ends the sheet.
class ProbeRecord : public ProbeBase {
public:
    std::int32_t Key = -1;
    std::string Name = "unnamed";
    Kvo::KDataInfoArray<float> Params;
    std::map<std::int32_t, std::int32_t> Counts;
    std::int32_t Unmapped = 42;

    bool IsValid() const override { return Key != 0; }
};

// No rows skipped and every record valid: the header is a record like any other.
class PlainRecord : public Kvo::KDataInfo {
public:
    std::string First;
    std::int32_t Second = 0;
};

class ProbeManager : public Kvo::KDataInfoManager {
public:
    std::map<std::int32_t, std::shared_ptr<ProbeRecord>> Records;
    std::vector<std::int32_t> Order;
    std::string Title = "kept";

    // Counts OnLoad calls over all ProbeManagers; tests reset it.
    static inline int s_onLoadCalls = 0;
    static inline const ProbeManager* s_lastLoaded = nullptr;

    std::map<std::int32_t, std::int32_t>& Secret() { return _secret; }

    void OnLoad() override {
        ++s_onLoadCalls;
        s_lastLoaded = this;
    }
    void CloneDataInfos(Kvo::KDataInfoManager& src) override {
        auto& other = dynamic_cast<ProbeManager&>(src);
        Records = other.Records;
        Order = other.Order;
        _secret = other._secret;
    }

private:
    TAMARISK_REFLECT_FRIEND(ProbeManager);
    std::map<std::int32_t, std::int32_t> _secret;
};

// A manager whose only table is not public.
class HiddenManager : public Kvo::KDataInfoManager {
public:
    std::map<std::int32_t, std::int32_t>& Table() { return _table; }

private:
    TAMARISK_REFLECT_FRIEND(HiddenManager);
    std::map<std::int32_t, std::int32_t> _table;
};

}  // namespace TableTest
