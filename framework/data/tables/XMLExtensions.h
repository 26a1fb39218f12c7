// Reading XML documents (pugixml nodes): attributes as texts, booleans, numbers and
// vectors, children by path expression, and inner texts. Numbers and booleans follow the
// data tables' cell rules (KDataInfoParse), which is why this sits on the data floor.
//
// The forms that report success write through a pointer and answer bool; the forms with
// a default answer the value. (A pointer keeps the two apart: a plain variable passed as
// the default would otherwise fit both.)
#pragma once

#include "engine/math/Math.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Kvo::XMLExtensions {

bool HasAttribute(const pugi::xml_node& node, std::string_view name);
// The attribute's value, or the empty string.
std::string GetAttr(const pugi::xml_node& node, std::string_view name);
// Missing: false, result untouched. Present: result is its value, true.
bool GetAttr(const pugi::xml_node& node, std::string_view name, std::string* result);

// Default forms: a missing attribute gives defaultValue; a present one that does not parse
// gives false, 0 or 0.0f.
bool GetAttrBool(const pugi::xml_node& node, std::string_view name, bool defaultValue = false);
int GetAttrInt(const pugi::xml_node& node, std::string_view name, int defaultValue = 0);
float GetAttrFloat(const pugi::xml_node& node, std::string_view name, float defaultValue = 0.0f);
// Reference forms: a missing attribute gives false without touching result; a present one
// that does not parse gives false with result set to the zero value.
bool GetAttrBool(const pugi::xml_node& node, std::string_view name, bool* result);
bool GetAttrInt(const pugi::xml_node& node, std::string_view name, int* result);
bool GetAttrFloat(const pugi::xml_node& node, std::string_view name, float* result);

// The attribute through KUtil::TryParse with ' ' between the numbers: dv (or (0, 0, 0))
// when it is missing or has fewer than three numbers.
Engine::Vector3 GetAttrVector3(const pugi::xml_node& node, std::string_view name, const Engine::Vector3& dv);
Engine::Vector3 GetAttrVector3(const pugi::xml_node& node, std::string_view name);
// Missing: false, dv untouched; otherwise KUtil::TryParse's answer, into dv.
bool GetAttrVector3(const pugi::xml_node& node, std::string_view name, Engine::Vector3* dv);

// The first node, or all nodes, that the path expression selects from node. An expression
// that does not compile selects nothing (with an error line naming it).
pugi::xml_node GetChild(const pugi::xml_node& node, std::string_view name);
std::vector<pugi::xml_node> GetChilds(const pugi::xml_node& node, std::string_view name);

// The inner text (all text below it, in document order) of the node nodeName selects, or
// defaultValue when it selects none.
std::string GetNodeValue(const pugi::xml_node& node, std::string_view nodeName, std::string_view defaultValue);
// The trimmed inner text of the node's first child, or the empty string.
std::string GetNodeValue(const pugi::xml_node& node);

// Colours are not read from hexadecimal text here: always (0, 0, 0).
Engine::Color GetAttrHexColor(std::string_view strValue);

}  // namespace Kvo::XMLExtensions
