// The reflection registry: types by .NET-style full name, their fields, properties
// and methods, dynamic values and calls by name. Include this header to register a
// type or to use the registry.
//
// Registering a class, beside it in its .cpp, in the class's own namespace:
//
//     namespace Kvo::Tamarisk {
//     TAMARISK_REFLECT_CLASS(TamDataInfo_Item, "Kvo.Tamarisk.TamDataInfo_Item") {
//         using T = TamDataInfo_Item;
//         type.Base<Kvo::KDataInfo>()                    // the one reflected base, if any
//             .ClassAttr("SkipRow", 0)                   // attributes of the class itself
//             .Field("Key", &T::Key).Attr("Column", 0)   // Attr applies to the member before it
//             .Field("_secret", &T::_secret, Engine::eAccess::NonPublic)
//             .Property("Count", &T::GetCount, &T::SetCount)
//             .Method("FindItem", &T::FindItem, {"key"})               // parameter names optional
//             .Method("Find", static_cast<int (T::*)(int)>(&T::Find))  // overloads: one line each
//             .Method("Create", &T::Create);                           // static member functions too
//     }
//     }  // namespace Kvo::Tamarisk
//
// Non-public members: put TAMARISK_REFLECT_FRIEND(TamDataInfo_Item); inside the class;
// that befriends the registration body, which must then sit in the class's namespace.
// A header that needs only that line includes engine/reflect/ReflectFriend.h, not this.
// Register fields in declaration order: loaders and serializers walk them in that order.
//
// Enumerations list their members once:
//
//     TAMARISK_REFLECT_ENUM(Kvo::eGameMode, "Kvo.Tamarisk.eGameMode", Normal, Interactive, Patrol, Max);
//
// Registration runs during static initialisation; look types up from main on (the
// member lists of a class are completed when first asked for, after all registrations).
// Everything is read-only afterwards and may be read from any thread. Every executable
// links the layer libraries whole, so registrations in any .cpp are present.
//
// Other kinds of types (object handles, asset handles) plug in through TypeDescriber
// (TypeDescriber.h).
#pragma once

#include "engine/reflect/Attributes.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/MemberInfo.h"
#include "engine/reflect/ReflectionError.h"
#include "engine/reflect/TypeDescriber.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/Value.h"
