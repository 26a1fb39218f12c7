// Work on an object's members by name through the reflection registry (find and call
// methods, read and write fields and properties), and the compact record form: the
// values of an object's own fields or properties in a fixed order by name, written
// one after another with the binary writer's encodings, with no header or names.
#pragma once

#include "engine/reflect/Reflect.h"
#include "framework/data/serialization/KBinaryReader.h"
#include "framework/data/serialization/KBinaryWriter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kvo {

// The caller's function, where the standard library can tell it; compilers without
// std::source_location give the bare function name only.
#if defined(__cpp_lib_source_location)
using KSourceLocation = std::source_location;
#else
struct KSourceLocation {
    const char* function = "";
    static constexpr KSourceLocation current(const char* function = __builtin_FUNCTION()) { return {function}; }
    constexpr const char* function_name() const { return function; }
};
#endif

// A name that matches several overloads where one method was asked for.
class AmbiguousMatchError : public Engine::ReflectionError {
public:
    explicit AmbiguousMatchError(const std::string& message) : Engine::ReflectionError(message) {}
};

// A required argument was none.
class ArgumentNullError : public std::invalid_argument {
public:
    explicit ArgumentNullError(std::string paramName)
        : std::invalid_argument("Value cannot be null.\nParameter name: " + paramName), _paramName(std::move(paramName)) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

// Which members an operation visits, as the platform's binding flags.
enum class eBindingFlags : std::uint32_t {
    None = 0,
    DeclaredOnly = 2,
    Instance = 4,
    Static = 8,
    Public = 16,
    NonPublic = 32,
};
constexpr eBindingFlags operator|(eBindingFlags a, eBindingFlags b) {
    return static_cast<eBindingFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(eBindingFlags set, eBindingFlags flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

// One member of any kind.
struct KMemberInfo {
    enum class eKind { Field, Property, Method };
    eKind kind = eKind::Field;
    const Engine::FieldInfo* field = nullptr;
    const Engine::PropertyInfo* property = nullptr;
    const Engine::MethodInfo* method = nullptr;

    std::string_view Name() const;
    const Engine::TypeInfo& Type() const;  // field or property type, method return type
};

class KReflection {
public:
    using ReadMethod = std::function<Engine::Value(KBinaryReader&)>;
    using WriteMethod = std::function<void(KBinaryWriter&, const Engine::Value&)>;

    // The record form's own member order, used when no filter is given.
    static constexpr eBindingFlags RecordMembers =
        eBindingFlags::Instance | eBindingFlags::Public | eBindingFlags::NonPublic | eBindingFlags::DeclaredOnly;

    // Methods -----------------------------------------------------------------------
    // The instance method of that name, public or not; null when there is none (and then
    // nothing is remembered: the next call asks the registry again). AmbiguousMatchError
    // when the name has several overloads.
    static const Engine::MethodInfo* FindMethod(const Engine::TypeInfo& tp, std::string_view fun_name);
    // Empty when the method is not found.
    static Engine::Value InvokeMethod(Engine::ObjectView obj, std::string_view methodName,
                                      std::vector<Engine::Value> argus = {});
    static bool HasMethod(Engine::ObjectView obj, std::string_view methodName);
    template <class T>
    static Engine::Value InvokeMethod(T& obj, std::string_view methodName, std::vector<Engine::Value> argus = {}) {
        return InvokeMethod(Engine::TypeRegistry::Resolve(&obj), methodName, std::move(argus));
    }
    template <class T>
    static bool HasMethod(T& obj, std::string_view methodName) {
        return HasMethod(Engine::TypeRegistry::Resolve(&obj), methodName);
    }
    // Class-wide methods, public or not; not cached.
    static const Engine::MethodInfo* FindStaticMethod(const Engine::TypeInfo& type, std::string_view method_name);
    static bool HasStaticMethod(const Engine::TypeInfo& type, std::string_view method_name);
    static std::optional<std::vector<const Engine::TypeInfo*>> GetMethodParameterTypes(const Engine::TypeInfo& tp,
                                                                                        std::string_view fun_name);
    static std::optional<std::vector<const Engine::TypeInfo*>> GetMethodParameterTypes(const Engine::MethodInfo* mi);
    // Empty when `method` is null or `index` is not below its parameter count.
    static std::string GetParamName(const Engine::MethodInfo* method, std::size_t index);

    // The name of the function that calls this one (C++ keeps no call stack to walk up:
    // a helper that wants its own caller takes a KSourceLocation argument defaulted
    // to current() and passes it on).
    static std::string GetCurrentMethodName(KSourceLocation location = KSourceLocation::current());
    // That function as a registered method of its class, or null when it is none.
    static const Engine::MethodInfo* GetCurrentMethod(KSourceLocation location = KSourceLocation::current());

    // What FindMethod remembers, by class and name.
    static const std::unordered_map<const Engine::TypeInfo*, std::map<std::string, const Engine::MethodInfo*, std::less<>>>&
    MethodInfos() {
        return s_method_infos;
    }

    // Members ------------------------------------------------------------------------
    // Instance members of the class: its own, public and not, and the public ones of its
    // bases (the registry has no protected access: non-public base members count as private).
    static std::vector<const Engine::FieldInfo*> FindAllFields(const Engine::TypeInfo& target);
    static std::vector<const Engine::PropertyInfo*> FindAllProperties(const Engine::TypeInfo& target);
    static std::vector<KMemberInfo> FindAllMembers(const Engine::TypeInfo& target);
    // The class's own non-public members, instance and class-wide.
    static std::vector<KMemberInfo> FindAllStaticMembers(const Engine::TypeInfo& target);
    static std::vector<KMemberInfo> FindAllMembers(const Engine::TypeInfo& target, bool fields, bool properties,
                                                   bool methods);
    static std::vector<KMemberInfo> FindAllStaticMembers(const Engine::TypeInfo& target, bool fields, bool properties,
                                                         bool methods);

    // The value of an instance field (public or not) or property; `default_value` when the
    // target is none or has no such member. ValueCastError when the value is no T.
    template <class T>
    static T GetFieldValue(Engine::ObjectView target, std::string_view fieldName, T default_value) {
        Engine::Value value = GetFieldValue2(target, fieldName, Engine::Value());
        return value.IsEmpty() ? default_value : value.Get<T>();
    }
    static Engine::Value GetFieldValue2(Engine::ObjectView target, std::string_view fieldName,
                                        Engine::Value default_value);
    template <class T>
    static T GetPropertyValue(Engine::ObjectView target, std::string_view prop_name, T default_value) {
        Engine::Value value = GetPropertyValue2(target, prop_name, Engine::Value());
        return value.IsEmpty() ? default_value : value.Get<T>();
    }
    static Engine::Value GetPropertyValue2(Engine::ObjectView target, std::string_view prop_name,
                                           Engine::Value default_value);
    static void SetFieldValue(Engine::ObjectView target, std::string_view fieldName, const Engine::Value& value);
    static void SetPropertyValue(Engine::ObjectView target, std::string_view prop_name, const Engine::Value& value);

    // Record form --------------------------------------------------------------------
    static const std::unordered_map<const Engine::TypeInfo*, ReadMethod>& ReadMethods();
    static const std::unordered_map<const Engine::TypeInfo*, WriteMethod>& WriteMethods();
    static bool HasReadMethod(const Engine::TypeInfo& tp);
    static bool HasWriteMethod(const Engine::TypeInfo& tp);
    // Empty when the type is not in the read table.
    static Engine::Value Read(KBinaryReader& reader, const Engine::TypeInfo& tp);
    // False when the type is not in the write table.
    static bool Write(KBinaryWriter& writer, const Engine::TypeInfo& tp, const Engine::Value& value);

    // ArgumentNullError("target") for a none target. A short input fails with the
    // reader's end-of-stream error.
    static void ReadAllFields(KBinaryReader& reader, Engine::ObjectView target, eBindingFlags filter = RecordMembers);
    // Engine::ReflectionError "Failed to find write method for type ..." for a field of a
    // type outside the write table; the bytes before it stay written.
    static void WriteAllFields(KBinaryWriter& writer, Engine::ObjectView ob, eBindingFlags filter = RecordMembers);
    static void ReadAllProperties(KBinaryReader& reader, Engine::ObjectView target,
                                  eBindingFlags filter = RecordMembers);
    static void WriteAllProperties(KBinaryWriter& writer, Engine::ObjectView ob, eBindingFlags filter = RecordMembers);
    template <class T>
    static void ReadAllFields(KBinaryReader& reader, T* target, eBindingFlags filter = RecordMembers) {
        ReadAllFields(reader, Engine::TypeRegistry::Resolve(target), filter);
    }
    template <class T>
    static void WriteAllFields(KBinaryWriter& writer, const T* ob, eBindingFlags filter = RecordMembers) {
        WriteAllFields(writer, Engine::TypeRegistry::Resolve(ob), filter);
    }
    template <class T>
    static void ReadAllProperties(KBinaryReader& reader, T* target, eBindingFlags filter = RecordMembers) {
        ReadAllProperties(reader, Engine::TypeRegistry::Resolve(target), filter);
    }
    template <class T>
    static void WriteAllProperties(KBinaryWriter& writer, const T* ob, eBindingFlags filter = RecordMembers) {
        WriteAllProperties(writer, Engine::TypeRegistry::Resolve(ob), filter);
    }

    // Ascending by name in the culture-invariant linguistic order: punctuation, then
    // digits, then letters; letter case decides only between otherwise equal names,
    // lower case first ("_a, a, A, b"). A Shell sort with the gaps 1, 4, 13, 40, ...
    template <class M>
    static void SortMembersList(std::vector<M>& list) {
        SortByName(list.size(), [&list](std::size_t i) { return NameOf(list[i]); },
                   [&list](std::size_t a, std::size_t b) { std::swap(list[a], list[b]); });
    }
    // Negative, zero or positive, as the comparison above orders a and b.
    static int CompareNames(std::string_view a, std::string_view b);

private:
    static std::string_view NameOf(const Engine::FieldInfo* m) { return m->Name(); }
    static std::string_view NameOf(const Engine::PropertyInfo* m) { return m->Name(); }
    static std::string_view NameOf(const KMemberInfo& m) { return m.Name(); }
    static std::string_view NameOf(std::string_view m) { return m; }
    static std::string_view NameOf(const std::string& m) { return m; }
    static void SortByName(std::size_t count, const std::function<std::string_view(std::size_t)>& name,
                           const std::function<void(std::size_t, std::size_t)>& swap);

    static std::vector<const Engine::FieldInfo*> FilterFields(const Engine::TypeInfo& type, eBindingFlags filter);
    static std::vector<const Engine::PropertyInfo*> FilterProperties(const Engine::TypeInfo& type, eBindingFlags filter);

    // Filled on demand, never emptied; main thread only.
    static inline std::unordered_map<const Engine::TypeInfo*, std::map<std::string, const Engine::MethodInfo*, std::less<>>>
        s_method_infos;
};

}  // namespace Kvo
