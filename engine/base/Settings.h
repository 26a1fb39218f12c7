// Deployment settings: values from a JSON settings file, overridden by environment
// variables (TAMARISK_<UPPER_SNAKE_KEY>), read through typed getters with defaults.
// The file is TAMARISK_SETTINGS when set, else settings.json in the working directory.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Settings {
public:
    // Returns the value of an environment variable, or nothing when it is not set.
    using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

    // No file values; the environment still overrides.
    Settings();
    // Values from a JSON object text (nested objects give dotted keys: {"a":{"b":1}} -> "a.b").
    // Text that is not a JSON object is logged as a warning and gives no file values.
    static Settings FromJson(std::string_view jsonText, EnvironmentLookup environment = SystemEnvironment(),
                             std::string_view origin = "settings");
    // A file that does not exist gives no file values and no message.
    static Settings FromFile(const std::string& path, EnvironmentLookup environment = SystemEnvironment());

    // The process-wide settings, loaded on first use.
    static const Settings& Global();
    // Reads the file and the environment again; main thread only, while nobody holds a
    // reference from Global() across the call.
    static void ReloadGlobal();

    static EnvironmentLookup SystemEnvironment();
    // "ContentServerUrl" -> "TAMARISK_CONTENT_SERVER_URL"; dots and dashes become '_'.
    static std::string EnvironmentName(std::string_view key);
    // Keys whose values are never written to the log (passwords, tokens, session ids...).
    static bool IsSecretKey(std::string_view key);

    bool Has(std::string_view key) const;
    // The raw text of a value: the environment's, else the file's (numbers and booleans
    // as JSON writes them).
    std::optional<std::string> GetRaw(std::string_view key) const;

    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    // true/false, 1/0, yes/no, on/off (any case); anything else gives the fallback and a warning.
    bool GetBool(std::string_view key, bool fallback) const;
    std::int64_t GetInt(std::string_view key, std::int64_t fallback) const;
    double GetDouble(std::string_view key, double fallback) const;
    float GetFloat(std::string_view key, float fallback) const {
        return static_cast<float>(GetDouble(key, fallback));
    }

    // Sets a file-level value (the environment still wins); for tools and tests.
    void Set(std::string key, std::string value) { _values[std::move(key)] = std::move(value); }

private:
    void WarnUnusable(std::string_view key, const std::string& raw, const char* expected) const;

    std::map<std::string, std::string, std::less<>> _values;
    EnvironmentLookup _environment;
};

}  // namespace Engine
