#include "framework/core/KSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace Kvo::KSingletonDetail {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string_view raw = status == 0 && demangled ? demangled.get() : type.name();
    // C++ scopes read as the dotted names the rest of the system uses.
    std::string name;
    name.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == ':' && i + 1 < raw.size() && raw[i + 1] == ':') {
            name += '.';
            ++i;
        } else {
            name += raw[i];
        }
    }
    return name;
}

std::string ClassName(const std::type_info& type) {
    std::string full = FullTypeName(type);
    // Template arguments may hold dots of their own; the class name ends before them.
    const std::size_t end = full.find('<');
    const std::size_t dot = full.rfind('.', end == std::string::npos ? std::string::npos : end);
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace Kvo::KSingletonDetail
