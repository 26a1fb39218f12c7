#include "framework/data/tables/XMLExtensions.h"

#include "framework/base/KLogger.h"
#include "framework/data/tables/KDataInfoParse.h"
#include "framework/data/tables/KUtilParse.h"

#include <optional>

namespace Kvo::XMLExtensions {

namespace {

// pugixml wants NUL-terminated names.
pugi::xml_attribute Find(const pugi::xml_node& node, std::string_view name) {
    return node.attribute(std::string(name).c_str());
}

// The compiled path, or none (with an error line) when the expression does not compile.
std::optional<pugi::xpath_query> Compile(std::string_view name) {
    const std::string expression(name);
#ifdef PUGIXML_NO_EXCEPTIONS
    pugi::xpath_query query(expression.c_str());
    if (!query.result()) {
        KLogger::WriteError("[XMLExtensions] the path \"{0}\" does not compile: {1}", expression, query.result().description());
        return std::nullopt;
    }
    return query;
#else
    try {
        return pugi::xpath_query(expression.c_str());
    } catch (const pugi::xpath_exception& e) {
        KLogger::WriteError("[XMLExtensions] the path \"{0}\" does not compile: {1}", expression, e.result().description());
        return std::nullopt;
    }
#endif
}

void AppendInnerText(const pugi::xml_node& node, std::string& text) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
        else if (child.type() == pugi::node_element) AppendInnerText(child, text);
    }
}

std::string InnerText(const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    std::string text;
    AppendInnerText(node, text);
    return text;
}

std::string Trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

// Missing: none. Present: the parse, or none beside present = true.
template <class T, class Parse>
bool ReadInto(const pugi::xml_node& node, std::string_view name, T* result, Parse parse) {
    const pugi::xml_attribute attribute = Find(node, name);
    if (!attribute) return false;
    const std::optional<T> value = parse(std::string_view(attribute.value()));
    if (result) *result = value.value_or(T{});
    return value.has_value();
}

template <class T, class Parse>
T ReadOr(const pugi::xml_node& node, std::string_view name, T defaultValue, Parse parse) {
    const pugi::xml_attribute attribute = Find(node, name);
    if (!attribute) return defaultValue;
    return parse(std::string_view(attribute.value())).value_or(T{});
}

const auto kBool = [](std::string_view text) { return KDataInfoParse::TryParseBool(text); };
const auto kInt = [](std::string_view text) { return KDataInfoParse::TryParseInteger<int>(text); };
const auto kFloat = [](std::string_view text) { return KDataInfoParse::TryParseFloat(text); };

}  // namespace

bool HasAttribute(const pugi::xml_node& node, std::string_view name) { return static_cast<bool>(Find(node, name)); }

std::string GetAttr(const pugi::xml_node& node, std::string_view name) { return Find(node, name).value(); }

bool GetAttr(const pugi::xml_node& node, std::string_view name, std::string* result) {
    const pugi::xml_attribute attribute = Find(node, name);
    if (!attribute) return false;
    if (result) *result = attribute.value();
    return true;
}

bool GetAttrBool(const pugi::xml_node& node, std::string_view name, bool defaultValue) {
    return ReadOr(node, name, defaultValue, kBool);
}
int GetAttrInt(const pugi::xml_node& node, std::string_view name, int defaultValue) { return ReadOr(node, name, defaultValue, kInt); }
float GetAttrFloat(const pugi::xml_node& node, std::string_view name, float defaultValue) {
    return ReadOr(node, name, defaultValue, kFloat);
}
bool GetAttrBool(const pugi::xml_node& node, std::string_view name, bool* result) { return ReadInto(node, name, result, kBool); }
bool GetAttrInt(const pugi::xml_node& node, std::string_view name, int* result) { return ReadInto(node, name, result, kInt); }
bool GetAttrFloat(const pugi::xml_node& node, std::string_view name, float* result) { return ReadInto(node, name, result, kFloat); }

Engine::Vector3 GetAttrVector3(const pugi::xml_node& node, std::string_view name, const Engine::Vector3& dv) {
    Engine::Vector3 v = dv;
    if (const pugi::xml_attribute attribute = Find(node, name)) KUtil::TryParse(attribute.value(), v, ' ');
    return v;
}
Engine::Vector3 GetAttrVector3(const pugi::xml_node& node, std::string_view name) {
    return GetAttrVector3(node, name, Engine::Vector3(0, 0, 0));
}
bool GetAttrVector3(const pugi::xml_node& node, std::string_view name, Engine::Vector3* dv) {
    const pugi::xml_attribute attribute = Find(node, name);
    if (!attribute || !dv) return false;
    return KUtil::TryParse(attribute.value(), *dv, ' ');
}

pugi::xml_node GetChild(const pugi::xml_node& node, std::string_view name) {
    const auto query = Compile(name);
    if (!query || !node) return {};
    return node.select_node(*query).node();
}

std::vector<pugi::xml_node> GetChilds(const pugi::xml_node& node, std::string_view name) {
    std::vector<pugi::xml_node> nodes;
    const auto query = Compile(name);
    if (!query || !node) return nodes;
    for (const pugi::xpath_node& found : node.select_nodes(*query))
        if (found.node()) nodes.push_back(found.node());
    return nodes;
}

std::string GetNodeValue(const pugi::xml_node& node, std::string_view nodeName, std::string_view defaultValue) {
    const auto query = Compile(nodeName);
    if (!query || !node) return std::string(defaultValue);
    // A path may select an attribute: its text is its value.
    const pugi::xpath_node found = node.select_node(*query);
    if (found.attribute()) return found.attribute().value();
    return found.node() ? InnerText(found.node()) : std::string(defaultValue);
}

std::string GetNodeValue(const pugi::xml_node& node) {
    const pugi::xml_node first = node.first_child();
    return first ? Trimmed(InnerText(first)) : std::string();
}

Engine::Color GetAttrHexColor(std::string_view) { return Engine::Color(0, 0, 0); }

}  // namespace Kvo::XMLExtensions
