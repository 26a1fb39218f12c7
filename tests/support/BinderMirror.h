// C++ classes mirrored by tools/nrbf-peer/BinderMirror.cs, shared by the binder tests and
// the serializer benchmark: an item-like record with a base holding a non-public field, a
// table owner, a ring of shared nodes.
#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"
#include "framework/data/tables/KDataInfoArray.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kvo::BinderTest {

enum class eKind : std::int32_t { Fruit, Vegetable, Meat };

struct RecordBase {
    virtual ~RecordBase() = default;
    std::int64_t _guid = 0;
};

struct Item : RecordBase {
    std::int32_t Key = 0;
    std::string Name;
    std::string Text;
    KDataInfoArray<float> Weights;
    std::vector<float> Ratios;
    eKind Kind = eKind::Fruit;
    Engine::Vector2 Size{0, 0};
    Engine::Vector3 Offset{0, 0, 0};
    Engine::Quaternion Turn{1, 0, 0, 0};
    Engine::Color Tint;
    Engine::Color32 Mark;
};

struct Table {
    std::unordered_map<std::int32_t, std::shared_ptr<Item>> Items;
};

struct Node {
    std::string Name;
    std::shared_ptr<Node> Next;
    std::shared_ptr<Node> Other;
};

// The formulas of BinderMirror.cs Graphs.MakeItem / MakeTable.
inline std::shared_ptr<Item> MakeItem(int i) {
    auto item = std::make_shared<Item>();
    const float f = static_cast<float>(i);
    item->_guid = i * 7LL;
    item->Key = 1000 + i;
    item->Name = "아이템 " + std::to_string(i);
    item->Text = "설명 " + std::to_string(i);
    item->Weights = {f, f * 0.5f, static_cast<float>(-i)};  // an integer negated: never -0
    item->Ratios = {0.25f * f};
    item->Kind = static_cast<eKind>(i % 3);
    item->Size = {f, 1};
    item->Offset = {f, 2 * f, 3 * f};
    item->Turn.x = item->Turn.y = item->Turn.z = 0;
    item->Turn.w = 1;
    item->Tint = {1, 0.5f, 0.25f, 1};
    item->Mark = {static_cast<std::uint8_t>(i % 256), 2, 3, 255};
    return item;
}

inline Table MakeTable(int count) {
    Table table;
    for (int i = 0; i < count; ++i) {
        auto item = MakeItem(i);
        table.Items[item->Key] = item;
    }
    return table;
}

}  // namespace Kvo::BinderTest
