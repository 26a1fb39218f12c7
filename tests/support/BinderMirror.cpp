#include "tests/support/BinderMirror.h"

namespace Kvo::BinderTest {

TAMARISK_REFLECT_ENUM(eKind, "Kvo.BinderTest.eKind", Fruit, Vegetable, Meat);

TAMARISK_REFLECT_CLASS(RecordBase, "Kvo.BinderTest.RecordBase") {
    type.Field("<Guid>k__BackingField", &RecordBase::_guid, Engine::eAccess::NonPublic);
}

TAMARISK_REFLECT_CLASS(Item, "Kvo.BinderTest.Item") {
    type.Base<RecordBase>()
        .Field("Key", &Item::Key)
        .Field("Name", &Item::Name)
        .Field("Text", &Item::Text)
        .Field("Weights", &Item::Weights)
        .Field("Ratios", &Item::Ratios)
        .Field("Kind", &Item::Kind)
        .Field("Size", &Item::Size)
        .Field("Offset", &Item::Offset)
        .Field("Turn", &Item::Turn)
        .Field("Tint", &Item::Tint)
        .Field("Mark", &Item::Mark);
}

TAMARISK_REFLECT_CLASS(Table, "Kvo.BinderTest.Table") { type.Field("Items", &Table::Items); }

TAMARISK_REFLECT_CLASS(Node, "Kvo.BinderTest.Node") {
    type.Field("Name", &Node::Name).Field("Next", &Node::Next).Field("Other", &Node::Other);
}

}  // namespace Kvo::BinderTest
