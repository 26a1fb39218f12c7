// The resource store: assets under a content root, addressed by path without
// extension ("02. Levels/GameLevel01-01"), loaded synchronously or on the worker pool,
// shared while referenced and dropped by UnloadUnusedAssets once nothing holds them.
#pragma once

#include "engine/base/CurrentChain.h"
#include "engine/core/Task.h"
#include "engine/resources/Asset.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

class ThreadPool;

// How one asset type is found and decoded. Decoding runs on a worker for
// asynchronous loads when threadSafe is set, otherwise on the main thread.
struct AssetLoader {
    std::vector<std::string> extensions;  // tried in order, with the dot: ".prefab"
    std::function<std::shared_ptr<Asset>(std::vector<std::uint8_t> bytes, const std::string& path)> decode;
    bool threadSafe = true;
};

class Resources : public CurrentChain<Resources> {
public:
    // No asset file is read past this size (the largest we ship is well under a megabyte;
    // music is streamed from its bytes in memory, so this is also what a clip may take).
    static constexpr std::uintmax_t MaxFileBytes = std::uintmax_t(64) << 20;

    Resources(std::filesystem::path contentRoot, ThreadPool* workers);
    ~Resources();

    // Current(): the store of the running engine, or nullptr.

    // Registers the loader of an asset type for every store (at start-up, before loads).
    template <class T>
    static void RegisterLoader(AssetLoader loader) {
        RegisterLoader(std::type_index(typeid(T)), std::move(loader));
    }

    // The asset, or nullptr with a warning naming the path when it is missing or broken.
    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        try {
            return LoadOrThrow<T>(path);
        } catch (const ResourceError& e) {
            LogFailure(e);
            return nullptr;
        }
    }
    // The asset, or ResourceError naming the path and what is wrong.
    template <class T>
    std::shared_ptr<T> LoadOrThrow(std::string_view path) {
        return std::static_pointer_cast<T>(LoadAny(std::type_index(typeid(T)), path));
    }
    // Reads and decodes on the worker pool; the task completes on the main thread with the
    // asset, or with ResourceError. Loads of one path in flight at once share one read.
    template <class T>
    Task<std::shared_ptr<T>> LoadAsync(std::string_view path) {
        return Cast<T>(LoadAnyAsync(std::type_index(typeid(T)), std::string(path)));
    }

    // The same for a type known at run time (the C++ type registered with RegisterLoader).
    std::shared_ptr<Asset> LoadByType(std::type_index type, std::string_view path) { return LoadAny(type, path); }
    Task<std::shared_ptr<Asset>> LoadByTypeAsync(std::type_index type, std::string path) {
        return LoadAnyAsync(type, std::move(path));
    }

    // The asset type of whatever the store holds at a path (the first loader, in order of
    // registration, with a file there), or nothing. This is how a caller that names only
    // a path learns what kind of asset it will get.
    std::optional<std::type_index> TypeAt(std::string_view path) const;
    // True when the store holds a file at the path that assets of this kind are read from
    // (a PNG is both a texture and a sprite; a prefab is neither).
    bool Holds(std::type_index type, std::string_view path) const;

    // Whether a file exists for the path with one of the type's extensions.
    template <class T>
    bool Exists(std::string_view path) const {
        return Resolve(std::type_index(typeid(T)), path).has_value();
    }

    // Drops cached assets that nothing else holds; returns how many went.
    std::size_t UnloadUnusedAssets();
    std::size_t CachedCount() const;
    const std::filesystem::path& ContentRoot() const { return _root; }

    // The file for a resource path, or nothing. Paths that leave the content root
    // (absolute, "..") are refused.
    std::optional<std::filesystem::path> Resolve(std::type_index type, std::string_view path) const;

private:
    static void RegisterLoader(std::type_index type, AssetLoader loader);
    static const AssetLoader* FindLoader(std::type_index type);
    std::optional<std::filesystem::path> FindFile(const AssetLoader& loader, std::string_view path) const;
    struct Source {
        const AssetLoader* loader;
        std::filesystem::path file;
    };
    // The loader and the file of a load; ResourceError naming the path when either is missing.
    Source Locate(std::type_index type, const std::string& path) const;
    std::shared_ptr<Asset> LoadAny(std::type_index type, std::string_view path);
    Task<std::shared_ptr<Asset>> LoadAnyAsync(std::type_index type, std::string path);
    std::shared_ptr<Asset> FromCache(std::type_index type, const std::string& path) const;
    void Store(std::type_index type, const std::string& path, const std::shared_ptr<Asset>& asset);
    static void LogFailure(const ResourceError& e);

    template <class T>
    static Task<std::shared_ptr<T>> Cast(Task<std::shared_ptr<Asset>> task) {
        co_return std::static_pointer_cast<T>(co_await task);
    }

    struct Key {
        std::type_index type;
        std::string path;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    std::filesystem::path _root;
    ThreadPool* _workers;
    std::unordered_map<Key, std::shared_ptr<Asset>, KeyHash> _cache;
    std::unordered_map<Key, Task<std::shared_ptr<Asset>>, KeyHash> _inFlight;
};

}  // namespace Engine
