#include "engine/reflect/TypeInfo.h"

#include "engine/base/Log.h"
#include "engine/reflect/ReflectionError.h"

#include <cstring>

namespace Engine {

namespace {

std::string_view SimpleNameOf(std::string_view fullName) {
    const std::string_view outer = fullName.substr(0, fullName.find('['));
    const std::size_t dot = outer.rfind('.');
    return dot == std::string_view::npos ? outer : outer.substr(dot + 1);
}

bool SameParameters(const MethodInfo& a, const MethodInfo& b) {
    if (a.IsStatic() != b.IsStatic() || a.Parameters().size() != b.Parameters().size()) return false;
    for (std::size_t i = 0; i < a.Parameters().size(); ++i)
        if (a.Parameters()[i].type != b.Parameters()[i].type) return false;
    return true;
}

}  // namespace

void TypeInfo::SetName(std::string fullName) {
    _fullName = std::move(fullName);
    _name = SimpleNameOf(_fullName);
}

std::string_view TypeInfo::FullName() const {
    if (!_fullName.empty()) return _fullName;
    if (_composeName == nullptr) return _cxxName;
    std::call_once(_nameOnce, [this] {
        _composedName = _composeName();
        _composedSimpleName = SimpleNameOf(_composedName);
    });
    return _composedName;
}

std::string_view TypeInfo::Name() const {
    if (!_fullName.empty()) return _name;
    if (_composeName == nullptr) return _cxxName;
    FullName();
    return _composedSimpleName;
}

bool TypeInfo::IsArithmetic() const {
    return _kind >= eTypeKind::Bool && _kind <= eTypeKind::Double;
}

void TypeInfo::DefaultConstruct(void* memory) const {
    if (_defaultConstruct == nullptr) throw ReflectionError(std::string(FullName()) + " cannot be made by default");
    _defaultConstruct(memory);
}

void TypeInfo::CopyConstruct(void* memory, const void* source) const {
    if (_copyConstruct == nullptr) throw ReflectionError(std::string(FullName()) + " cannot be copied");
    _copyConstruct(memory, source);
}

void TypeInfo::MoveConstruct(void* memory, void* source) const {
    if (_moveConstruct == nullptr) throw ReflectionError(std::string(FullName()) + " cannot be moved");
    _moveConstruct(memory, source);
}

void TypeInfo::CopyAssign(void* target, const void* source) const {
    if (_copyAssign == nullptr) throw ReflectionError(std::string(FullName()) + " cannot be copied");
    _copyAssign(target, source);
}

void TypeInfo::Destruct(void* object) const {
    if (_destruct == nullptr) throw ReflectionError(std::string(FullName()) + " cannot be destroyed");
    _destruct(object);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type != nullptr; type = type->_base)
        if (type == &other) return true;
    return false;
}

void* TypeInfo::UpcastTo(void* object, const TypeInfo& ancestor) const {
    if (object == nullptr) return nullptr;
    for (const TypeInfo* type = this; type != nullptr; type = type->_base) {
        if (type == &ancestor) return object;
        if (type->_base != nullptr) object = type->_toBase(object);
    }
    return nullptr;
}

void* TypeInfo::New() const {
    if (_new == nullptr)
        throw ReflectionError("Cannot create " + std::string(FullName()) +
                              (_abstract ? ": it is abstract" : ": it has no default constructor"));
    return _new();
}

void TypeInfo::Delete(void* object) const {
    if (object == nullptr) return;
    if (_delete == nullptr) throw ReflectionError(std::string(FullName()) + " cannot be destroyed");
    _delete(object);
}

void TypeInfo::Finalize() const {
    if (_base != nullptr) {
        _base->EnsureFinalized();
        std::vector<FieldInfo> fields(_base->_fields.begin(), _base->_fields.end());
        for (auto& field : fields) field._reflected = this;
        fields.insert(fields.end(), _fields.begin(), _fields.end());
        _fields = std::move(fields);

        std::vector<PropertyInfo> properties;
        for (const auto& inherited : _base->_properties) {
            bool hidden = false;
            for (std::size_t i = 0; i < _ownPropertyCount; ++i) hidden |= _properties[i]._name == inherited._name;
            if (hidden) continue;
            properties.push_back(inherited);
            properties.back()._reflected = this;
        }
        properties.insert(properties.end(), _properties.begin(), _properties.end());
        _properties = std::move(properties);

        std::vector<MethodInfo> methods;
        for (const auto& inherited : _base->_methods) {
            bool hidden = false;
            for (std::size_t i = 0; i < _ownMethodCount; ++i)
                hidden |= _methods[i]._name == inherited._name && SameParameters(_methods[i], inherited);
            if (hidden) continue;
            methods.push_back(inherited);
            methods.back()._reflected = this;
        }
        methods.insert(methods.end(), _methods.begin(), _methods.end());
        _methods = std::move(methods);
    }
    // Later (more derived) entries win the name.
    for (const auto& field : _fields) _fieldByName.insert_or_assign(field._name, &field);
    for (const auto& property : _properties) _propertyByName.insert_or_assign(property._name, &property);
    for (auto it = _methods.rbegin(); it != _methods.rend(); ++it) _methodsByName[it->_name].push_back(&*it);
}

std::span<const FieldInfo> TypeInfo::Fields() const {
    EnsureFinalized();
    return _fields;
}

std::span<const FieldInfo> TypeInfo::OwnFields() const {
    EnsureFinalized();
    return std::span<const FieldInfo>(_fields).last(_ownFieldCount);
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    EnsureFinalized();
    auto it = _fieldByName.find(name);
    return it == _fieldByName.end() ? nullptr : it->second;
}

std::span<const PropertyInfo> TypeInfo::Properties() const {
    EnsureFinalized();
    return _properties;
}

std::span<const PropertyInfo> TypeInfo::OwnProperties() const {
    EnsureFinalized();
    return std::span<const PropertyInfo>(_properties).last(_ownPropertyCount);
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view name) const {
    EnsureFinalized();
    auto it = _propertyByName.find(name);
    return it == _propertyByName.end() ? nullptr : it->second;
}

std::span<const MethodInfo> TypeInfo::Methods() const {
    EnsureFinalized();
    return _methods;
}

std::span<const MethodInfo> TypeInfo::OwnMethods() const {
    EnsureFinalized();
    return std::span<const MethodInfo>(_methods).last(_ownMethodCount);
}

std::span<const MethodInfo* const> TypeInfo::FindMethods(std::string_view name) const {
    EnsureFinalized();
    auto it = _methodsByName.find(name);
    if (it == _methodsByName.end()) return {};
    return it->second;
}

const TypeInfo& TypeInfo::Require(const TypeInfo* part, const char* what) const {
    if (part == nullptr) throw ReflectionError(std::string(FullName()) + " has no " + what);
    return *part;
}

const TypeInfo& TypeInfo::Underlying() const {
    return Require(_kind == eTypeKind::Enum ? _underlying : nullptr, "underlying type: it is not an enumeration");
}

void TypeInfo::AddEnumMember(std::string name, std::int64_t value) {
    if (!_enumByName.emplace(name, value).second) {
        Log::Error("[TypeInfo] " + std::string(FullName()) + " lists the member " + name + " twice");
        return;
    }
    _enumMembers.push_back({std::move(name), value});
}

std::optional<std::string_view> TypeInfo::EnumName(std::int64_t value) const {
    for (const auto& member : _enumMembers)
        if (member.value == value) return std::string_view(member.name);
    return std::nullopt;
}

std::optional<std::int64_t> TypeInfo::EnumValue(std::string_view name) const {
    auto it = _enumByName.find(name);
    if (it == _enumByName.end()) return std::nullopt;
    return it->second;
}

namespace {

template<class S>
std::int64_t LoadAs(const void* object) {
    S value;
    std::memcpy(&value, object, sizeof(S));
    return static_cast<std::int64_t>(value);
}

template<class S>
void StoreAs(void* object, std::int64_t value) {
    const S narrowed = static_cast<S>(value);
    std::memcpy(object, &narrowed, sizeof(S));
}

}  // namespace

std::int64_t TypeInfo::ReadEnum(const void* object) const {
    switch (Underlying().Kind()) {
        case eTypeKind::Bool: return LoadAs<bool>(object);
        case eTypeKind::Char16: return LoadAs<char16_t>(object);
        case eTypeKind::Int8: return LoadAs<std::int8_t>(object);
        case eTypeKind::UInt8: return LoadAs<std::uint8_t>(object);
        case eTypeKind::Int16: return LoadAs<std::int16_t>(object);
        case eTypeKind::UInt16: return LoadAs<std::uint16_t>(object);
        case eTypeKind::Int32: return LoadAs<std::int32_t>(object);
        case eTypeKind::UInt32: return LoadAs<std::uint32_t>(object);
        case eTypeKind::Int64: return LoadAs<std::int64_t>(object);
        default: return LoadAs<std::uint64_t>(object);
    }
}

// Values beyond the underlying type keep their low bits, as a C++ cast does.
void TypeInfo::WriteEnum(void* object, std::int64_t value) const {
    switch (Underlying().Kind()) {
        case eTypeKind::Bool: StoreAs<bool>(object, value); break;
        case eTypeKind::Char16: StoreAs<char16_t>(object, value); break;
        case eTypeKind::Int8: StoreAs<std::int8_t>(object, value); break;
        case eTypeKind::UInt8: StoreAs<std::uint8_t>(object, value); break;
        case eTypeKind::Int16: StoreAs<std::int16_t>(object, value); break;
        case eTypeKind::UInt16: StoreAs<std::uint16_t>(object, value); break;
        case eTypeKind::Int32: StoreAs<std::int32_t>(object, value); break;
        case eTypeKind::UInt32: StoreAs<std::uint32_t>(object, value); break;
        case eTypeKind::Int64: StoreAs<std::int64_t>(object, value); break;
        default: StoreAs<std::uint64_t>(object, value); break;
    }
}

const TypeInfo& TypeInfo::Element() const {
    return Require(_kind == eTypeKind::List || _kind == eTypeKind::Array ? _element : nullptr,
                   "element type: it is not a list");
}

const TypeInfo& TypeInfo::Key() const {
    return Require(_kind == eTypeKind::Map ? _element : nullptr, "key type: it is not a map");
}

const TypeInfo& TypeInfo::Mapped() const {
    return Require(_kind == eTypeKind::Map ? _mapped : nullptr, "value type: it is not a map");
}

const TypeInfo& TypeInfo::Target() const {
    const bool handle = _kind == eTypeKind::Pointer || _kind == eTypeKind::Shared || _kind == eTypeKind::ObjectRef ||
                        _kind == eTypeKind::Asset;
    return Require(handle ? _element : nullptr, "target type: it is not a pointer or handle");
}

const ListOps& TypeInfo::List() const {
    Element();
    return _listOps;
}

const MapOps& TypeInfo::Map() const {
    Key();
    return _mapOps;
}

const ObjectRefOps& TypeInfo::ObjectRef() const {
    if (_kind != eTypeKind::ObjectRef) throw ReflectionError(std::string(FullName()) + " is not an object reference");
    return _objectRefOps;
}

const SharedOps& TypeInfo::Shared() const {
    if (_kind != eTypeKind::Shared && _kind != eTypeKind::Asset)
        throw ReflectionError(std::string(FullName()) + " is not a shared handle");
    return _sharedOps;
}

}  // namespace Engine
