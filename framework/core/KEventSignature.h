// The argument types of an event handler list: registering and raising compare the
// exact list of types. Text arguments are std::string (a string literal raises as one).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Kvo {

// The type a raise argument or handler parameter counts as.
template <class T>
struct KEventArgType {
    using Type = std::decay_t<T>;
};
template <class T>
    requires std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>
struct KEventArgType<T> {
    using Type = std::string;
};
template <class T>
using KEventArg = typename KEventArgType<std::remove_cvref_t<T>>::Type;

class KEventSignature {
public:
    // One shared instance per list of (plain) types.
    template <class... A>
    static const KEventSignature& Of() {
        static const KEventSignature signature{{std::type_index(typeid(A))...}};
        return signature;
    }

    const std::vector<std::type_index>& Types() const { return _types; }
    std::size_t Arity() const { return _types.size(); }
    // "(int, std::string)"
    std::string Describe() const;

    friend bool operator==(const KEventSignature& a, const KEventSignature& b) {
        return &a == &b || a._types == b._types;
    }

private:
    explicit KEventSignature(std::initializer_list<std::type_index> types) : _types(types) {}
    std::vector<std::type_index> _types;
};

// A handler refused because its signature differs from the one the event already has.
class KEventSignatureError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace Kvo
