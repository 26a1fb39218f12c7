#include "framework/data/serialization/KReflection.h"

#include "framework/data/nrbf/Binder.h"
#include "framework/data/serialization/KSerializationError.h"
#include "framework/data/tables/KDataInfoArray.h"

#include <cctype>

namespace Kvo {

using Engine::FieldInfo;
using Engine::MethodInfo;
using Engine::PropertyInfo;
using Engine::TypeInfo;
using Engine::Value;

std::string_view KMemberInfo::Name() const {
    switch (kind) {
        case eKind::Field: return field->Name();
        case eKind::Property: return property->Name();
        default: return method->Name();
    }
}

const TypeInfo& KMemberInfo::Type() const {
    switch (kind) {
        case eKind::Field: return field->Type();
        case eKind::Property: return property->Type();
        default: return method->ReturnType();
    }
}

namespace {

// The one instance (or class-wide) method of that name; null for none.
const MethodInfo* SingleMethod(const TypeInfo& type, std::string_view name, bool wantStatic) {
    const MethodInfo* found = nullptr;
    for (const MethodInfo* method : type.FindMethods(name)) {
        if (method->IsStatic() != wantStatic) continue;
        // A derived override hides the base's method of the same signature; the registry
        // lists the most derived first, so only distinct signatures are overloads.
        if (found != nullptr && method->IsInherited() && found->Parameters().size() == method->Parameters().size()) {
            bool same = true;
            for (std::size_t i = 0; i < method->Parameters().size(); ++i)
                same = same && method->Parameters()[i].type == found->Parameters()[i].type;
            if (same) continue;
        }
        if (found != nullptr)
            throw AmbiguousMatchError("Ambiguous match found: " + std::string(type.FullName()) + "." +
                                      std::string(name) + " has several overloads");
        found = method;
    }
    return found;
}

std::string TypeNameForMessage(const TypeInfo& type) {
    try {
        return Nrbf::Binder::TypeName(type);
    } catch (const SerializationError&) {
        return std::string(type.FullName());
    }
}

template <class T>
void AddRead(std::unordered_map<const TypeInfo*, KReflection::ReadMethod>& table, T (KBinaryReader::*read)()) {
    table.emplace(&Engine::TypeOf<T>(), [read](KBinaryReader& reader) { return Value::Make<T>((reader.*read)()); });
}

template <class T>
void AddWrite(std::unordered_map<const TypeInfo*, KReflection::WriteMethod>& table) {
    table.emplace(&Engine::TypeOf<T>(), [](KBinaryWriter& writer, const Value& value) { writer.Write(value.Get<T>()); });
}

// Whether a filter visits a member of this access, declared on the type or inherited.
bool Visits(eBindingFlags filter, bool isPublic, bool inherited) {
    if (inherited && (HasFlag(filter, eBindingFlags::DeclaredOnly) || !isPublic)) return false;
    return isPublic ? HasFlag(filter, eBindingFlags::Public) : HasFlag(filter, eBindingFlags::NonPublic);
}

bool IsLetter(unsigned char c) { return std::isalpha(c) != 0; }

// Primary class: punctuation and symbols, digits, letters, then anything beyond ASCII.
int ClassOf(unsigned char c) {
    if (c >= 0x80) return 3;
    if (IsLetter(c)) return 2;
    if (std::isdigit(c)) return 1;
    return 0;
}

}  // namespace

const MethodInfo* KReflection::FindMethod(const TypeInfo& tp, std::string_view fun_name) {
    auto& methods = s_method_infos[&tp];
    if (auto it = methods.find(fun_name); it != methods.end()) return it->second;
    const MethodInfo* method = SingleMethod(tp, fun_name, false);
    if (method != nullptr) methods.emplace(std::string(fun_name), method);
    return method;
}

Value KReflection::InvokeMethod(Engine::ObjectView obj, std::string_view methodName, std::vector<Value> argus) {
    if (obj.type == nullptr || obj.address == nullptr) return Value();
    const MethodInfo* method = FindMethod(*obj.type, methodName);
    if (method == nullptr) return Value();
    return method->Invoke(obj.address, argus);
}

bool KReflection::HasMethod(Engine::ObjectView obj, std::string_view methodName) {
    return obj.type != nullptr && FindMethod(*obj.type, methodName) != nullptr;
}

const MethodInfo* KReflection::FindStaticMethod(const TypeInfo& type, std::string_view method_name) {
    return SingleMethod(type, method_name, true);
}

bool KReflection::HasStaticMethod(const TypeInfo& type, std::string_view method_name) {
    return FindStaticMethod(type, method_name) != nullptr;
}

std::optional<std::vector<const TypeInfo*>> KReflection::GetMethodParameterTypes(const TypeInfo& tp,
                                                                                 std::string_view fun_name) {
    return GetMethodParameterTypes(FindMethod(tp, fun_name));
}

std::optional<std::vector<const TypeInfo*>> KReflection::GetMethodParameterTypes(const MethodInfo* mi) {
    if (mi == nullptr) return std::nullopt;
    std::vector<const TypeInfo*> types;
    for (const auto& parameter : mi->Parameters()) types.push_back(parameter.type);
    return types;
}

std::string KReflection::GetParamName(const MethodInfo* method, std::size_t index) {
    if (method == nullptr || index >= method->Parameters().size()) return {};
    return method->Parameters()[index].name;
}

namespace {

// "void Kvo::KFoo::Bar(int) const" -> "Kvo::KFoo::Bar".
std::string QualifiedFunctionName(std::string_view signature) {
    int depth = 0;
    std::size_t open = signature.size();
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const char c = signature[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (c == '(' && depth == 0 && i > 0 && signature[i - 1] != ' ') {
            open = i;
            break;
        }
    }
    std::string_view head = signature.substr(0, open);
    depth = 0;
    std::size_t start = 0;
    for (std::size_t i = head.size(); i-- > 0;) {
        if (head[i] == '>') ++depth;
        else if (head[i] == '<') --depth;
        else if (head[i] == ' ' && depth == 0) {
            start = i + 1;
            break;
        }
    }
    return std::string(head.substr(start));
}

}  // namespace

std::string KReflection::GetCurrentMethodName(KSourceLocation location) {
    const std::string qualified = QualifiedFunctionName(location.function_name());
    const std::size_t colon = qualified.rfind("::");
    return colon == std::string::npos ? qualified : qualified.substr(colon + 2);
}

const MethodInfo* KReflection::GetCurrentMethod(KSourceLocation location) {
    const std::string qualified = QualifiedFunctionName(location.function_name());
    const std::size_t colon = qualified.rfind("::");
    if (colon == std::string::npos) return nullptr;
    std::string className = qualified.substr(0, colon);
    for (std::size_t at; (at = className.find("::")) != std::string::npos;) className.replace(at, 2, ".");
    const TypeInfo* type = Engine::TypeRegistry::Find(className);
    if (type == nullptr) return nullptr;
    const auto methods = type->FindMethods(qualified.substr(colon + 2));
    return methods.size() == 1 ? methods[0] : nullptr;
}

std::vector<const FieldInfo*> KReflection::FindAllFields(const TypeInfo& target) {
    return FilterFields(target, eBindingFlags::Instance | eBindingFlags::Public | eBindingFlags::NonPublic);
}

std::vector<const PropertyInfo*> KReflection::FindAllProperties(const TypeInfo& target) {
    return FilterProperties(target, eBindingFlags::Instance | eBindingFlags::Public | eBindingFlags::NonPublic);
}

std::vector<KMemberInfo> KReflection::FindAllMembers(const TypeInfo& target) {
    return FindAllMembers(target, true, true, true);
}

std::vector<KMemberInfo> KReflection::FindAllMembers(const TypeInfo& target, bool fields, bool properties,
                                                     bool methods) {
    std::vector<KMemberInfo> out;
    if (fields)
        for (const FieldInfo* field : FindAllFields(target)) out.push_back({KMemberInfo::eKind::Field, field, nullptr, nullptr});
    if (properties)
        for (const PropertyInfo* property : FindAllProperties(target))
            out.push_back({KMemberInfo::eKind::Property, nullptr, property, nullptr});
    if (methods)
        for (const MethodInfo& method : target.Methods())
            if (!method.IsStatic() && (!method.IsInherited() || method.IsPublic()))
                out.push_back({KMemberInfo::eKind::Method, nullptr, nullptr, &method});
    return out;
}

std::vector<KMemberInfo> KReflection::FindAllStaticMembers(const TypeInfo& target) {
    return FindAllStaticMembers(target, true, true, true);
}

std::vector<KMemberInfo> KReflection::FindAllStaticMembers(const TypeInfo& target, bool fields, bool properties,
                                                           bool methods) {
    std::vector<KMemberInfo> out;
    if (fields)
        for (const FieldInfo& field : target.OwnFields())
            if (!field.IsPublic()) out.push_back({KMemberInfo::eKind::Field, &field, nullptr, nullptr});
    if (properties)
        for (const PropertyInfo& property : target.OwnProperties())
            if (!property.HasPublicGetter() && !property.HasPublicSetter())
                out.push_back({KMemberInfo::eKind::Property, nullptr, &property, nullptr});
    if (methods)
        for (const MethodInfo& method : target.OwnMethods())
            if (!method.IsPublic()) out.push_back({KMemberInfo::eKind::Method, nullptr, nullptr, &method});
    return out;
}

Value KReflection::GetFieldValue2(Engine::ObjectView target, std::string_view fieldName, Value default_value) {
    if (target.type == nullptr || target.address == nullptr) return default_value;
    const FieldInfo* field = target.type->FindField(fieldName);
    return field == nullptr ? default_value : field->Get(target.address);
}

Value KReflection::GetPropertyValue2(Engine::ObjectView target, std::string_view prop_name, Value default_value) {
    if (target.type == nullptr || target.address == nullptr) return default_value;
    const PropertyInfo* property = target.type->FindProperty(prop_name);
    return property == nullptr || !property->CanRead() ? default_value : property->Get(target.address);
}

void KReflection::SetFieldValue(Engine::ObjectView target, std::string_view fieldName, const Value& value) {
    if (target.type == nullptr || target.address == nullptr) return;
    if (const FieldInfo* field = target.type->FindField(fieldName)) field->Set(target.address, value);
}

void KReflection::SetPropertyValue(Engine::ObjectView target, std::string_view prop_name, const Value& value) {
    if (target.type == nullptr || target.address == nullptr) return;
    if (const PropertyInfo* property = target.type->FindProperty(prop_name))
        if (property->CanWrite()) property->Set(target.address, value);
}

const std::unordered_map<const TypeInfo*, KReflection::ReadMethod>& KReflection::ReadMethods() {
    static const auto table = [] {
        std::unordered_map<const TypeInfo*, ReadMethod> t;
        AddRead(t, &KBinaryReader::ReadBoolean);
        AddRead(t, &KBinaryReader::ReadByte);
        AddRead(t, &KBinaryReader::ReadSByte);
        AddRead(t, &KBinaryReader::ReadChar);
        AddRead(t, &KBinaryReader::ReadInt16);
        AddRead(t, &KBinaryReader::ReadUInt16);
        AddRead(t, &KBinaryReader::ReadInt32);
        AddRead(t, &KBinaryReader::ReadUInt32);
        AddRead(t, &KBinaryReader::ReadInt64);
        AddRead(t, &KBinaryReader::ReadUInt64);
        AddRead(t, &KBinaryReader::ReadSingle);
        AddRead(t, &KBinaryReader::ReadDouble);
        AddRead(t, &KBinaryReader::ReadDecimal);
        AddRead(t, &KBinaryReader::ReadString);
        return t;
    }();
    return table;
}

const std::unordered_map<const TypeInfo*, KReflection::WriteMethod>& KReflection::WriteMethods() {
    static const auto table = [] {
        std::unordered_map<const TypeInfo*, WriteMethod> t;
        AddWrite<bool>(t);
        AddWrite<std::uint8_t>(t);
        AddWrite<std::int8_t>(t);
        AddWrite<char16_t>(t);
        AddWrite<std::int16_t>(t);
        AddWrite<std::uint16_t>(t);
        AddWrite<std::int32_t>(t);
        AddWrite<std::uint32_t>(t);
        AddWrite<std::int64_t>(t);
        AddWrite<std::uint64_t>(t);
        AddWrite<float>(t);
        AddWrite<double>(t);
        AddWrite<Decimal>(t);
        AddWrite<std::string>(t);
        // The writer's raw forms: bytes as they are, characters each as UTF-8, no length.
        t.emplace(&Engine::TypeOf<KDataInfoArray<std::uint8_t>>(), [](KBinaryWriter& writer, const Value& value) {
            writer.Write(std::span<const std::uint8_t>(value.As<KDataInfoArray<std::uint8_t>>()));
        });
        t.emplace(&Engine::TypeOf<KDataInfoArray<char16_t>>(), [](KBinaryWriter& writer, const Value& value) {
            for (char16_t c : value.As<KDataInfoArray<char16_t>>()) writer.Write(c);
        });
        return t;
    }();
    return table;
}

bool KReflection::HasReadMethod(const TypeInfo& tp) { return ReadMethods().contains(&tp); }

bool KReflection::HasWriteMethod(const TypeInfo& tp) { return WriteMethods().contains(&tp); }

Value KReflection::Read(KBinaryReader& reader, const TypeInfo& tp) {
    auto it = ReadMethods().find(&tp);
    return it == ReadMethods().end() ? Value() : it->second(reader);
}

bool KReflection::Write(KBinaryWriter& writer, const TypeInfo& tp, const Value& value) {
    auto it = WriteMethods().find(&tp);
    if (it == WriteMethods().end()) return false;
    it->second(writer, value);
    return true;
}

std::vector<const FieldInfo*> KReflection::FilterFields(const TypeInfo& type, eBindingFlags filter) {
    std::vector<const FieldInfo*> out;
    if (!HasFlag(filter, eBindingFlags::Instance)) return out;
    for (const FieldInfo& field : type.Fields())
        if (Visits(filter, field.IsPublic(), &field.DeclaringType() != &type)) out.push_back(&field);
    return out;
}

std::vector<const PropertyInfo*> KReflection::FilterProperties(const TypeInfo& type, eBindingFlags filter) {
    std::vector<const PropertyInfo*> out;
    if (!HasFlag(filter, eBindingFlags::Instance)) return out;
    for (const PropertyInfo& property : type.Properties()) {
        const bool isPublic = property.HasPublicGetter() || property.HasPublicSetter();
        if (Visits(filter, isPublic, &property.DeclaringType() != &type)) out.push_back(&property);
    }
    return out;
}

void KReflection::ReadAllFields(KBinaryReader& reader, Engine::ObjectView target, eBindingFlags filter) {
    if (target.type == nullptr || target.address == nullptr) throw ArgumentNullError("target");
    auto fields = FilterFields(*target.type, filter);
    SortMembersList(fields);
    for (const FieldInfo* field : fields) {
        auto it = ReadMethods().find(&field->Type());
        if (it == ReadMethods().end()) continue;
        field->Set(target.address, it->second(reader));
    }
}

void KReflection::WriteAllFields(KBinaryWriter& writer, Engine::ObjectView ob, eBindingFlags filter) {
    if (ob.type == nullptr || ob.address == nullptr) return;
    auto fields = FilterFields(*ob.type, filter);
    SortMembersList(fields);
    for (const FieldInfo* field : fields) {
        auto it = WriteMethods().find(&field->Type());
        if (it == WriteMethods().end())
            throw Engine::ReflectionError("Failed to find write method for type " + TypeNameForMessage(field->Type()));
        it->second(writer, field->Get(ob.address));
    }
}

void KReflection::ReadAllProperties(KBinaryReader& reader, Engine::ObjectView target, eBindingFlags filter) {
    if (target.type == nullptr || target.address == nullptr) throw ArgumentNullError("target");
    auto properties = FilterProperties(*target.type, filter);
    SortMembersList(properties);
    for (const PropertyInfo* property : properties) {
        auto it = ReadMethods().find(&property->Type());
        if (it == ReadMethods().end()) continue;
        Value value = it->second(reader);
        if (property->HasPublicSetter()) property->Set(target.address, value);
    }
}

void KReflection::WriteAllProperties(KBinaryWriter& writer, Engine::ObjectView ob, eBindingFlags filter) {
    if (ob.type == nullptr || ob.address == nullptr) return;
    auto properties = FilterProperties(*ob.type, filter);
    SortMembersList(properties);
    for (const PropertyInfo* property : properties) {
        if (!property->HasPublicGetter()) continue;
        auto it = WriteMethods().find(&property->Type());
        if (it == WriteMethods().end()) continue;
        it->second(writer, property->Get(ob.address));
    }
}

int KReflection::CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        const int classA = ClassOf(ca), classB = ClassOf(cb);
        if (classA != classB) return classA < classB ? -1 : 1;
        const int wa = classA == 2 ? std::tolower(ca) : ca;
        const int wb = classB == 2 ? std::tolower(cb) : cb;
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        const bool lowerA = std::islower(static_cast<unsigned char>(a[i])) != 0;
        const bool lowerB = std::islower(static_cast<unsigned char>(b[i])) != 0;
        if (lowerA != lowerB) return lowerA ? -1 : 1;
    }
    return 0;
}

void KReflection::SortByName(std::size_t count, const std::function<std::string_view(std::size_t)>& name,
                             const std::function<void(std::size_t, std::size_t)>& swap) {
    std::size_t gap = 1;
    while (gap * 3 + 1 <= count) gap = gap * 3 + 1;
    for (; gap >= 1; gap /= 3) {
        for (std::size_t i = gap; i < count; ++i)
            for (std::size_t j = i; j >= gap && CompareNames(name(j - gap), name(j)) > 0; j -= gap) swap(j - gap, j);
        if (gap == 1) break;
    }
}

}  // namespace Kvo
