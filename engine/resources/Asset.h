// Base of every loadable asset, and the plain text/bytes asset.
#pragma once

#include "engine/reflect/TypeDescriber.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Asset {
public:
    virtual ~Asset() = default;
    // The resource path it was loaded from (no extension), empty for assets made in code.
    const std::string& Path() const { return _path; }

private:
    friend class Resources;
    std::string _path;
};

// A text or binary file: .txt, .json, .xml, .csv and .bytes files load as this.
class TextAsset : public Asset {
public:
    TextAsset() = default;
    explicit TextAsset(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {}
    std::string_view Text() const { return {reinterpret_cast<const char*>(_bytes.data()), _bytes.size()}; }
    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }

private:
    std::vector<std::uint8_t> _bytes;
};

// A load that failed: the message names the resource path and, for documents, the place in it.
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fields holding assets are reflected as asset handles: documents name them by path.
template <class T>
    requires std::derived_from<T, Asset>
struct TypeDescriber<std::shared_ptr<T>> {
    static void Describe(TypeSetup& setup) {
        setup.Shared(eTypeKind::Asset, TypeOf<T>(), SharedPointerOps<T>()).ComposedName([] {
            return std::string(TypeOf<T>().FullName());
        });
    }
};

}  // namespace Engine
