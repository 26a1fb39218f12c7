// The array type of data-table record fields. Behaves as a std::vector, but is
// reflected as a .NET array ("System.Single[]") rather than a list, because sheet
// cells convert differently into the two: an array keeps a zero for every piece that
// is not a number, a list drops it.
#pragma once

#include "engine/reflect/Reflect.h"

#include <string>
#include <vector>

namespace Kvo {

template <class T>
class KDataInfoArray : public std::vector<T> {
public:
    using std::vector<T>::vector;
    KDataInfoArray() = default;
    KDataInfoArray(const std::vector<T>& items) : std::vector<T>(items) {}
    KDataInfoArray(std::vector<T>&& items) : std::vector<T>(std::move(items)) {}
};

}  // namespace Kvo

template <class E>
struct Engine::TypeDescriber<Kvo::KDataInfoArray<E>> {
    static void Describe(TypeSetup& setup) {
        setup.Sequence(eTypeKind::Array, TypeOf<E>(), SequenceOps<Kvo::KDataInfoArray<E>>())
            .ComposedName([] { return Detail::ComposedOf<E>("", "[]"); });
    }
};
