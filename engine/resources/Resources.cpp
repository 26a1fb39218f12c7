#include "engine/resources/Resources.h"

#include "engine/base/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/reflect/Reflect.h"

#include <fstream>
#include <iterator>

namespace Engine {

namespace {

std::unordered_map<std::type_index, AssetLoader>& Loaders() {
    static std::unordered_map<std::type_index, AssetLoader> loaders = [] {
        std::unordered_map<std::type_index, AssetLoader> l;
        l.emplace(std::type_index(typeid(TextAsset)),
                  AssetLoader{{".txt", ".json", ".xml", ".csv", ".bytes", ".md"},
                              [](std::vector<std::uint8_t> bytes, const std::string&) {
                                  return std::make_shared<TextAsset>(std::move(bytes));
                              },
                              true});
        return l;
    }();
    return loaders;
}
std::mutex g_loaderMutex;
// Registration order, so that a path with files for two loaders answers the same way on
// every run (the text loader is first).
std::vector<std::type_index>& LoaderOrder() {
    static std::vector<std::type_index> order{std::type_index(typeid(TextAsset))};
    return order;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file, const std::string& path) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ResourceError("Resource '" + path + "': cannot open " + file.string());
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > Resources::MaxFileBytes)
        throw ResourceError("Resource '" + path + "': " + file.string() + " is " + std::to_string(size) +
                            " bytes, more than the " + std::to_string(Resources::MaxFileBytes) + " an asset may hold");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ResourceError("Resource '" + path + "': read error in " + file.string());
    return bytes;
}

std::shared_ptr<Asset> Decode(const AssetLoader& loader, std::vector<std::uint8_t> bytes, const std::string& path) {
    std::shared_ptr<Asset> asset;
    try {
        asset = loader.decode(std::move(bytes), path);
    } catch (const ResourceError&) {
        throw;
    } catch (const std::exception& e) {
        throw ResourceError("Resource '" + path + "': " + e.what());
    }
    if (!asset) throw ResourceError("Resource '" + path + "': the decoder produced nothing");
    return asset;
}
}  // namespace

std::size_t Resources::KeyHash::operator()(const Key& k) const {
    return std::hash<std::string>()(k.path) ^ (k.type.hash_code() * 31);
}

Resources::Resources(std::filesystem::path contentRoot, ThreadPool* workers)
    : _root(std::move(contentRoot)), _workers(workers) {}

Resources::~Resources() = default;

void Resources::RegisterLoader(std::type_index type, AssetLoader loader) {
    std::lock_guard lock(g_loaderMutex);
    if (Loaders().insert_or_assign(type, std::move(loader)).second) LoaderOrder().push_back(type);
}

std::optional<std::type_index> Resources::TypeAt(std::string_view path) const {
    std::vector<std::pair<std::type_index, AssetLoader>> loaders;
    {
        std::lock_guard lock(g_loaderMutex);
        for (const auto& type : LoaderOrder()) loaders.emplace_back(type, Loaders().at(type));
    }
    for (const auto& [type, loader] : loaders)
        if (FindFile(loader, path)) return type;
    return std::nullopt;
}

bool Resources::Holds(std::type_index type, std::string_view path) const {
    const AssetLoader* loader = FindLoader(type);
    return loader && FindFile(*loader, path);
}

const AssetLoader* Resources::FindLoader(std::type_index type) {
    std::lock_guard lock(g_loaderMutex);
    auto it = Loaders().find(type);
    return it == Loaders().end() ? nullptr : &it->second;
}

std::optional<std::filesystem::path> Resources::Resolve(std::type_index type, std::string_view path) const {
    const AssetLoader* loader = FindLoader(type);
    if (!loader) return std::nullopt;
    return FindFile(*loader, path);
}

std::optional<std::filesystem::path> Resources::FindFile(const AssetLoader& loader, std::string_view path) const {
    if (path.empty()) return std::nullopt;
    std::filesystem::path relative(path);
    if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    for (const auto& ext : loader.extensions) {
        std::filesystem::path file = _root / relative;
        file += ext;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

Resources::Source Resources::Locate(std::type_index type, const std::string& path) const {
    const AssetLoader* loader = FindLoader(type);
    if (!loader) throw ResourceError("Resource '" + path + "': no loader is registered for " + type.name());
    auto file = FindFile(*loader, path);
    if (!file) throw ResourceError("Resource '" + path + "' was not found under " + _root.string());
    return {loader, std::move(*file)};
}

std::shared_ptr<Asset> Resources::FromCache(std::type_index type, const std::string& path) const {
    auto it = _cache.find(Key{type, path});
    return it == _cache.end() ? nullptr : it->second;
}

void Resources::Store(std::type_index type, const std::string& path, const std::shared_ptr<Asset>& asset) {
    asset->_path = path;
    _cache.insert_or_assign(Key{type, path}, asset);
}

std::shared_ptr<Asset> Resources::LoadAny(std::type_index type, std::string_view pathView) {
    std::string path(pathView);
    if (auto cached = FromCache(type, path)) return cached;
    const Source source = Locate(type, path);
    auto asset = Decode(*source.loader, ReadFile(source.file, path), path);
    Store(type, path, asset);
    return asset;
}

Task<std::shared_ptr<Asset>> Resources::LoadAnyAsync(std::type_index type, std::string path) {
    if (auto cached = FromCache(type, path)) co_return cached;
    Key key{type, path};
    if (auto it = _inFlight.find(key); it != _inFlight.end()) co_return co_await Task<std::shared_ptr<Asset>>(it->second);

    const Source source = Locate(type, path);

    // Worker: read (and decode where that is thread-safe); main thread: the rest and the cache.
    const bool decodeOnWorker = source.loader->threadSafe;
    AssetLoader copy = *source.loader;
    TaskCompletionSource<std::shared_ptr<Asset>> done;
    _inFlight.insert_or_assign(key, done.GetTask());
    Task<std::pair<std::vector<std::uint8_t>, std::shared_ptr<Asset>>> read =
        _workers->Run([file = source.file, path, copy, decodeOnWorker] {
            auto bytes = ReadFile(file, path);
            std::shared_ptr<Asset> asset;
            if (decodeOnWorker) asset = Decode(copy, std::move(bytes), path);
            return std::make_pair(std::move(bytes), asset);
        });
    std::shared_ptr<Asset> asset;
    try {
        auto [bytes, decoded] = co_await read;
        asset = decoded ? decoded : Decode(copy, std::move(bytes), path);
        Store(type, path, asset);
    } catch (...) {
        _inFlight.erase(key);
        done.SetException(std::current_exception());
        throw;
    }
    _inFlight.erase(key);
    done.SetResult(asset);
    co_return asset;
}

std::size_t Resources::UnloadUnusedAssets() {
    std::size_t dropped = 0;
    // An asset can hold others (a prefab its pictures): repeat until nothing more goes.
    for (bool again = true; again;) {
        again = false;
        for (auto it = _cache.begin(); it != _cache.end();) {
            if (it->second.use_count() == 1) {
                it = _cache.erase(it);
                ++dropped;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

std::size_t Resources::CachedCount() const { return _cache.size(); }

void Resources::LogFailure(const ResourceError& e) { Log::Warning(e.what()); }

TAMARISK_REFLECT_CLASS(Asset, "Engine.Asset") {}
TAMARISK_REFLECT_CLASS(TextAsset, "Engine.TextAsset") { type.Base<Asset>(); }

}  // namespace Engine
