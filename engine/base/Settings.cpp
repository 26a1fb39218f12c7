#include "engine/base/Settings.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>

namespace Engine {

namespace {

// Nested objects become dotted keys ("Server.Url"). Settings nest a level or two; a file
// nested without end would take the recursion off the end of the stack, so past this depth
// the file is refused.
constexpr int kMaxNesting = 32;

// A settings file holds a few dozen short values; anything past this is not one, and
// reading it whole would only cost memory.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

bool Flatten(const nlohmann::json& value, const std::string& prefix, std::map<std::string, std::string, std::less<>>& out,
             int depth = 0) {
    if (value.is_object()) {
        if (depth >= kMaxNesting) return false;
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!Flatten(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), out, depth + 1)) return false;
    } else if (value.is_string()) {
        out[prefix] = value.get<std::string>();
    } else if (!value.is_null()) {
        out[prefix] = value.dump();
    }
    return true;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The whole text, blanks around it aside, must be the number.
template <class T>
std::optional<T> ParseNumber(const std::string& raw) {
    const std::string value = Trimmed(raw);
    T result{};
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
    if (error != std::errc() || end != value.data() + value.size() || value.empty()) return std::nullopt;
    return result;
}

std::mutex& GlobalMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<Settings>& GlobalSlot() {
    static std::unique_ptr<Settings> slot;
    return slot;
}

Settings LoadGlobal() {
    const char* path = std::getenv("TAMARISK_SETTINGS");
    if (path && *path) {
        std::ifstream probe(path);
        if (!probe) Log::Warning(std::string("[Settings] the file named by TAMARISK_SETTINGS ('") + path + "') cannot be read; using defaults and the environment");
        return Settings::FromFile(path);
    }
    return Settings::FromFile("settings.json");
}

}  // namespace

Settings::Settings() : _environment(SystemEnvironment()) {}

Settings Settings::FromJson(std::string_view jsonText, EnvironmentLookup environment, std::string_view origin) {
    Settings settings;
    settings._environment = std::move(environment);
    if (auto at = FindJsonTooDeep(jsonText)) {
        Log::Warning("[Settings] " + std::string(origin) + " is refused: " + JsonTooDeepMessage() + " (at byte " +
                     std::to_string(*at) + "); its values are ignored");
        return settings;
    }
    try {
        nlohmann::json document = ParseJson(jsonText);
        if (!document.is_object()) {
            Log::Warning("[Settings] " + std::string(origin) + " holds no JSON object; its values are ignored");
            return settings;
        }
        if (!Flatten(document, {}, settings._values)) {
            settings._values.clear();
            Log::Warning("[Settings] " + std::string(origin) + " nests objects more than " + std::to_string(kMaxNesting) +
                         " deep; its values are ignored");
        }
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message quotes the text near the error, which may be a secret.
        Log::Warning("[Settings] " + std::string(origin) + " is not valid JSON (at byte " + std::to_string(e.byte) +
                     "); its values are ignored");
    } catch (const nlohmann::json::exception&) {
        // A number out of range, whose message would quote it: left out for the same reason.
        Log::Warning("[Settings] " + std::string(origin) + " holds a number out of range; its values are ignored");
    }
    return settings;
}

Settings Settings::FromFile(const std::string& path, EnvironmentLookup environment) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = in ? std::filesystem::file_size(path, ec) : 0;
    if (!in || (!ec && size > kMaxFileBytes)) {
        if (in)
            Log::Warning("[Settings] '" + path + "' is " + std::to_string(size) + " bytes, more than the " +
                         std::to_string(kMaxFileBytes) + " a settings file may hold; its values are ignored");
        Settings settings;
        settings._environment = std::move(environment);
        return settings;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromJson(text.str(), std::move(environment), "'" + path + "'");
}

const Settings& Settings::Global() {
    std::lock_guard lock(GlobalMutex());
    auto& slot = GlobalSlot();
    if (!slot) slot = std::make_unique<Settings>(LoadGlobal());
    return *slot;
}

void Settings::ReloadGlobal() {
    auto fresh = std::make_unique<Settings>(LoadGlobal());
    std::lock_guard lock(GlobalMutex());
    GlobalSlot() = std::move(fresh);
}

Settings::EnvironmentLookup Settings::SystemEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name.c_str())) return std::string(value);
        return std::nullopt;
    };
}

std::string Settings::EnvironmentName(std::string_view key) {
    std::string name = "TAMARISK_";
    for (std::size_t i = 0; i < key.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        if (c == '.' || c == '-' || c == ' ') {
            name += '_';
            continue;
        }
        if (std::isupper(c) && i > 0) {
            const unsigned char prev = static_cast<unsigned char>(key[i - 1]);
            const bool nextLower = i + 1 < key.size() && std::islower(static_cast<unsigned char>(key[i + 1]));
            // "ContentServerUrl" -> CONTENT_SERVER_URL, "HTTPPort" -> HTTP_PORT.
            if (std::islower(prev) || std::isdigit(prev) || (std::isupper(prev) && nextLower)) name += '_';
        }
        name += static_cast<char>(std::toupper(c));
    }
    return name;
}

bool Settings::IsSecretKey(std::string_view key) {
    const std::string lower = Lower(key);
    for (const char* word : {"password", "passwd", "secret", "token", "session", "apikey", "api_key", "credential", "private"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

bool Settings::Has(std::string_view key) const { return GetRaw(key).has_value(); }

std::optional<std::string> Settings::GetRaw(std::string_view key) const {
    if (_environment)
        if (auto value = _environment(EnvironmentName(key))) return value;
    if (auto it = _values.find(key); it != _values.end()) return it->second;
    return std::nullopt;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    if (auto raw = GetRaw(key)) return *raw;
    return std::string(fallback);
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
    auto raw = GetRaw(key);
    if (!raw) return fallback;
    const std::string value = Lower(Trimmed(*raw));
    if (value == "true" || value == "1" || value == "yes" || value == "on") return true;
    if (value == "false" || value == "0" || value == "no" || value == "off") return false;
    WarnUnusable(key, *raw, "a boolean (true/false)");
    return fallback;
}

std::int64_t Settings::GetInt(std::string_view key, std::int64_t fallback) const {
    auto raw = GetRaw(key);
    if (!raw) return fallback;
    if (auto value = ParseNumber<std::int64_t>(*raw)) return *value;
    WarnUnusable(key, *raw, "an integer");
    return fallback;
}

double Settings::GetDouble(std::string_view key, double fallback) const {
    auto raw = GetRaw(key);
    if (!raw) return fallback;
    if (auto value = ParseNumber<double>(*raw)) return *value;
    WarnUnusable(key, *raw, "a number");
    return fallback;
}

void Settings::WarnUnusable(std::string_view key, const std::string& raw, const char* expected) const {
    std::string line = "[Settings] '" + std::string(key) + "' (" + EnvironmentName(key) + ") should be " + expected;
    if (!IsSecretKey(key)) line += ", found '" + raw + "'";
    Log::Warning(line + "; using the default");
}

}  // namespace Engine
