/*
 * Resolves type names to registry entries and answers questions about how types relate. Most name
 * lookups pass through ByName, which handles the optional module suffix; OldGetType and NameToType
 * then differ in their fallback, the first trying the raw text and the second the simple name.
 * GetGlobalType puts a cache in front, shared between threads and guarded by LookupMutex, which
 * TypeLookupCount also takes.
 */
#include "framework/util/KUtilType.h"

#include "framework/base/KLogger.h"

#include <algorithm>
#include <mutex>

namespace Kvo::KUtil {

namespace {

std::mutex& LookupMutex() {
    static std::mutex m;
    return m;
}
// The transparent comparator std::less<> lets find take a string_view without building a
// std::string.
std::map<std::string, const Engine::TypeInfo*, std::less<>>& s_TypeLookup() {
    static std::map<std::string, const Engine::TypeInfo*, std::less<>> lookup;
    return lookup;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// "Full.Name" or "Full.Name, Module": the platform's own lookup by name.
const Engine::TypeInfo* ByName(std::string_view name) {
    // The text splits at the first comma: "A.B , Tamarisk" looks up "A.B", while a different
    // module name gives null without asking the registry. Spaces around both parts are dropped,
    // but not tabs.
    const auto comma = name.find(',');
    if (comma != std::string_view::npos) {
        if (Trim(name.substr(comma + 1)) != ModuleName) return nullptr;
        name = name.substr(0, comma);
    }
    return Engine::TypeRegistry::Find(Trim(name));
}

}  // namespace

const std::vector<std::string>& LoadedAssemblies() {
    static const std::vector<std::string> modules{std::string(ModuleName)};
    return modules;
}

const Engine::TypeInfo* OldGetType(std::string_view typeName) {
    if (typeName.empty()) return nullptr;
    if (const Engine::TypeInfo* type = ByName(typeName)) return type;
    // FindType receives the text untrimmed and unsplit, so a registered name that itself contains
    // a comma can still match here.
    return FindType(typeName);
}

const Engine::TypeInfo* GetType(std::string_view type_name) {
    if (type_name.empty()) {
        KLogger::WriteError("[ERROR] type_name is null.");
        return nullptr;
    }
    return OldGetType(type_name);
}

const Engine::TypeInfo* StringToType(std::string_view type_name) { return GetType(type_name); }

const Engine::TypeInfo* FindType(std::string_view typeName) { return Engine::TypeRegistry::Find(typeName); }

const Engine::TypeInfo* GetGlobalType(std::string_view name) {
    {
        // The lock covers just the map access and is released before the registry lookup. Two
        // threads may therefore miss on the same name and both look it up.
        std::lock_guard lock(LookupMutex());
        if (auto it = s_TypeLookup().find(name); it != s_TypeLookup().end()) return it->second;
    }
    const Engine::TypeInfo* type = ByName(name);
    for (std::size_t i = 0; !type && i < LoadedAssemblies().size(); ++i)
        type = ByName(std::string(name) + "," + LoadedAssemblies()[i]);
    if (type) {
        std::lock_guard lock(LookupMutex());
        // emplace keeps an entry that another thread stored in the meantime. The key is the name
        // as the caller wrote it, so different spellings of one type take separate entries.
        s_TypeLookup().emplace(std::string(name), type);
    }
    return type;
}

std::size_t TypeLookupCount() {
    std::lock_guard lock(LookupMutex());
    return s_TypeLookup().size();
}

const Engine::TypeInfo* FindTypeByName(std::string_view typeName) {
    std::vector<const Engine::TypeInfo*> all = Engine::TypeRegistry::All();
    // Sorting by full name makes the choice between equal simple names independent of the
    // registry's order: "A.Item" wins over "B.Item".
    std::sort(all.begin(), all.end(), [](const auto* a, const auto* b) { return a->FullName() < b->FullName(); });
    for (const auto* type : all)
        if (type->Name() == typeName) return type;
    return nullptr;
}

const Engine::TypeInfo* NameToType(std::string_view typeName) {
    if (const Engine::TypeInfo* type = ByName(typeName)) return type;
    return FindTypeByName(typeName);
}

const Engine::TypeInfo* MakeGenericTypeName(const Engine::TypeInfo& type) {
    const std::string_view full = type.FullName();
    const std::string_view name = type.Name();
    // The extra 1 drops the dot before the simple name: "Kvo.Foo.Bar" has 11 characters and "Bar"
    // 3, so the first 7, "Kvo.Foo", remain. The size test keeps the subtraction from wrapping
    // around when there is no namespace.
    const std::string_view space = full.size() > name.size() ? full.substr(0, full.size() - name.size() - 1) : "";
    return OldGetType(space.empty() ? std::string(name) : std::string(space) + "." + std::string(name));
}

std::string TypeToString(const Engine::TypeInfo& type) {
    std::string text(type.FullName());
    static constexpr std::string_view kSceneClasses[] = {"Kvo.Node", "Kvo.Component", "Kvo.Behaviour", "Kvo.Transform"};
    // This is a substring test, so a scene class named inside a longer type name counts too. One
    // match is enough for the loop below to replace each "Kvo" in the text: "Kvo.Node" becomes
    // "Engine.Node".
    const bool names = std::any_of(std::begin(kSceneClasses), std::end(kSceneClasses),
                                   [&](std::string_view c) { return text.find(c) != std::string::npos; });
    if (!names) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 3, "Kvo") == 0) {
            out += "Engine";
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

const Engine::TypeInfo* GetCollectionType(const Engine::TypeInfo& type) {
    switch (type.Kind()) {
        case Engine::eTypeKind::List:
        case Engine::eTypeKind::Array: return &type.Element();
        case Engine::eTypeKind::Pointer:
        case Engine::eTypeKind::Shared:
        case Engine::eTypeKind::ObjectRef:
        case Engine::eTypeKind::Asset: return &type.Target();
        default: return nullptr;
    }
}

bool IsSubclassOf(const Engine::TypeInfo& objectType, const Engine::TypeInfo& parent_type) {
    return objectType.IsA(parent_type);
}

// The test is symmetric but goes along one line of descent: two siblings with a common base are
// not the same type.
bool IsSameType(const Engine::TypeInfo& t1, const Engine::TypeInfo& t2) { return t1.IsA(t2) || t2.IsA(t1); }

std::optional<std::int64_t> ParseEnum(const Engine::TypeInfo& type, std::string_view str_enum) {
    if (type.Kind() != Engine::eTypeKind::Enum) return std::nullopt;
    return type.EnumValue(str_enum);
}

}  // namespace Kvo::KUtil
