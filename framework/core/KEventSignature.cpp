/*
 * Turns a signature's type list into text such as "(int, std::string)", falling back to the raw
 * type name when demangling fails.
 */
#include "framework/core/KEventSignature.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace Kvo {

namespace {
std::string Readable(const std::type_index& type) {
    if (type == std::type_index(typeid(std::string))) return "std::string";
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer releases it with free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace

std::string KEventSignature::Describe() const {
    std::string text = "(";
    for (std::size_t i = 0; i < _types.size(); ++i) {
        if (i > 0) text += ", ";
        text += Readable(_types[i]);
    }
    return text + ")";
}

}  // namespace Kvo
