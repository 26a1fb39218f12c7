#include "framework/data/files/KFile.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/base/Utf8.h"
#include "framework/core/KScheduler.h"
#include "framework/data/serialization/KSerialization.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <type_traits>

#include <fcntl.h>
#include <unistd.h>

namespace Kvo {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path, int error) {
    // A failure that left errno alone still needs a code the caller can test.
    if (error == 0) error = EIO;
    throw std::filesystem::filesystem_error(what, std::filesystem::path(path),
                                            std::error_code(error, std::generic_category()));
}

// Text from disk may be anything; everything past this point assumes valid UTF-8.
std::string ValidUtf8(std::string&& bytes) {
    std::size_t offset = 0;
    bool valid = true;
    while (offset < bytes.size()) {
        const std::size_t start = offset;
        const char32_t cp = Engine::Utf8::Next(bytes, offset);
        if (cp == 0xFFFD && offset - start == 1) {
            valid = false;
            break;
        }
    }
    if (valid) return std::move(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    offset = 0;
    while (offset < bytes.size()) Engine::Utf8::Append(out, Engine::Utf8::Next(bytes, offset));
    return out;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenCFile(const std::string& path, const char* mode, const char* what) {
    errno = 0;
    FilePtr file(std::fopen(path.c_str(), mode));
    if (!file) ThrowFileError(what, path, errno);
    return file;
}

void WriteWholeFile(const std::string& path, const void* data, std::size_t size) {
    FilePtr file = OpenCFile(path, "wb", "Could not open the file for writing");
    errno = 0;
    if (size > 0 && std::fwrite(data, 1, size, file.get()) != size) ThrowFileError("Could not write the file", path, errno);
    errno = 0;
    if (std::fflush(file.get()) != 0) ThrowFileError("Could not write the file", path, errno);
    errno = 0;
    if (std::fclose(file.release()) != 0) ThrowFileError("Could not write the file", path, errno);
}

template <class Bytes>
Bytes ReadWholeFile(const std::string& path) {
    // A folder opens for reading on some systems and only fails on the first read.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) ThrowFileError("Could not read the file", path, EISDIR);
    FilePtr file = OpenCFile(path, "rb", "Could not open the file for reading");
    Bytes data;
    char chunk[64 * 1024];
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        data.insert(data.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            if (std::ferror(file.get())) ThrowFileError("Could not read the file", path, errno);
            break;
        }
    }
    return data;
}

std::unique_ptr<std::fstream> OpenStream(const std::string& path, std::ios_base::openmode mode, const char* what) {
    errno = 0;
    auto stream = std::make_unique<std::fstream>(path, mode);
    if (!stream->is_open()) ThrowFileError(what, path, errno);
    return stream;
}

// Runs work on a worker and completes the task there, so that an awaiting coroutine
// goes on on the worker's thread unless it asks for the main thread.
template <class R, class F>
Engine::Task<R> RunOnWorker(F work) {
    Engine::Engine* engine = Engine::Engine::Current();
    if (!engine)
        return Engine::Task<R>::FromException(std::make_exception_ptr(
            std::logic_error("KFile: asynchronous file operations need a running Engine::Engine")));
    Engine::TaskCompletionSource<R> source;
    Engine::Task<R> task = source.GetTask();
    engine->Workers().Enqueue([source, work = std::move(work)]() mutable {
        // The result is set outside the try: continuations run inside SetResult and their
        // failures are theirs, not the file work's.
        if constexpr (std::is_void_v<R>) {
            std::exception_ptr error;
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            if (error) source.SetException(error);
            else source.SetResult();
        } else {
            std::optional<R> value;
            std::exception_ptr error;
            try {
                value.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
            if (error) source.SetException(error);
            else source.SetResult(std::move(*value));
        }
    });
    return task;
}

// Without a running engine there is no main thread to go back to, and a wait for it
// would never end.
bool HasMainThread() { return Engine::MainThreadDispatcher::Current() != nullptr; }

template <class T>
Engine::Task<T> Done(T value) {
    Engine::TaskCompletionSource<T> source;
    source.SetResult(std::move(value));
    return source.GetTask();
}

// Waits for the worker's part; with main_thread, goes back to the main thread before the
// result or the failure reaches the caller (a caller's handler may touch scene state
// just as its success path may). The work's lambda is made outside any coroutine: g++ 12
// destroyed such a lambda twice when it was a temporary inside a co_await expression.
template <class T>
Engine::Task<T> Continue(Engine::Task<T> work, bool main_thread) {
    std::exception_ptr error;
    std::optional<T> value;
    try {
        value.emplace(co_await work);
    } catch (...) {
        error = std::current_exception();
    }
    if (main_thread && HasMainThread()) co_await KScheduler::WaitMainThread();
    if (error) std::rethrow_exception(error);
    co_return std::move(*value);
}

template <>
Engine::Task<> Continue(Engine::Task<> work, bool main_thread) {
    std::exception_ptr error;
    try {
        co_await work;
    } catch (...) {
        error = std::current_exception();
    }
    if (main_thread && HasMainThread()) co_await KScheduler::WaitMainThread();
    if (error) std::rethrow_exception(error);
}

struct DataPaths {
    std::mutex mutex;
    std::optional<std::string> persistent;
    std::optional<std::string> data;
};

DataPaths& Paths() {
    static DataPaths paths;
    return paths;
}

std::string DefaultPersistentDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/Tamarisk";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/Tamarisk";
    return "persistent";
}

}  // namespace

// ---- KTextReader / KTextWriter ----

std::string KTextReader::Decode(std::string&& bytes) {
    if (_atStart) {
        _atStart = false;
        if (std::string_view(bytes).starts_with(ByteOrderMark)) bytes.erase(0, ByteOrderMark.size());
    }
    return ValidUtf8(std::move(bytes));
}

std::optional<std::string> KTextReader::ReadLine() {
    std::streambuf* buffer = _stream.rdbuf();
    if (!buffer) return std::nullopt;
    std::string line;
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            _stream.setstate(std::ios_base::eofbit);
            break;
        }
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            if (buffer->sgetc() == '\n') buffer->sbumpc();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    if (!any) return std::nullopt;
    return Decode(std::move(line));
}

std::string KTextReader::ReadToEnd() {
    std::streambuf* buffer = _stream.rdbuf();
    if (!buffer) return {};
    std::string bytes{std::istreambuf_iterator<char>(buffer), std::istreambuf_iterator<char>()};
    _stream.setstate(std::ios_base::eofbit);
    return Decode(std::move(bytes));
}

void KTextWriter::Check() {
    if (!_stream) throw std::ios_base::failure("KTextWriter: the output stream failed");
}

void KTextWriter::Write(std::string_view text) {
    _stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    Check();
}

void KTextWriter::WriteLine(std::string_view text) {
    _stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    _stream.write(NewLine.data(), static_cast<std::streamsize>(NewLine.size()));
    Check();
}

void KTextWriter::Flush() {
    _stream.flush();
    Check();
}

// ---- KFile handle ----

KFile::~KFile() { CloseQuietly(); }

void KFile::CloseQuietly() noexcept {
    try {
        Close();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("[KFile] ") + e.what());
    }
}

std::iostream* KFile::Stream() const {
    if (_binary_writer || _binary_reader || _text_writer || _text_reader) return _file.get();
    return nullptr;
}

void KFile::Close() {
    const bool writing = _text_writer || _binary_writer;
    bool failed = false;
    int error = 0;
    if (writing && _file) {
        errno = 0;
        _file->flush();
        if (!*_file) {
            failed = true;
            error = errno;
        }
    }
    _text_writer.reset();
    _text_reader.reset();
    _binary_writer.reset();
    _binary_reader.reset();
    if (_file) {
        errno = 0;
        _file->close();
        if (writing && !failed && _file->fail()) {
            failed = true;
            error = errno;
        }
        _file.reset();
    }
    if (failed) ThrowFileError("Could not write the rest of the file", _fullname, error);
}

void KFile::Dispose(bool disposing) {
    if (disposedValue) return;
    // Marked first: a close that throws still leaves the handle closed and disposed.
    disposedValue = true;
    if (disposing) Close();
}

void KFile::WriteLine(std::string_view text) {
    if (_text_writer) _text_writer->WriteLine(text);
}

void KFile::Write(std::string_view text) {
    if (_text_writer) _text_writer->Write(text);
}

std::optional<std::string> KFile::ReadLine() {
    if (!_text_reader) return std::nullopt;
    return _text_reader->ReadLine();
}

std::optional<std::string> KFile::ReadToEnd() {
    if (!_text_reader) return std::nullopt;
    return _text_reader->ReadToEnd();
}

Engine::Task<> KFile::WriteLineAsync(std::string text, bool main_thread) {
    // Streams have no asynchronous write; the handle is this thread's, so write here.
    if (_text_writer) _text_writer->WriteLine(text);
    if (main_thread && HasMainThread()) co_await KScheduler::WaitMainThread();
}

Engine::Task<std::optional<std::string>> KFile::ReadLineAsync(bool main_thread) {
    std::optional<std::string> result = std::string();
    if (_text_reader) result = _text_reader->ReadLine();
    if (main_thread && HasMainThread()) co_await KScheduler::WaitMainThread();
    co_return result;
}

// ---- class-wide ----

bool KFile::Exists(const std::string& filename) {
    if (filename.empty()) return false;
    std::error_code ec;
    const auto status = std::filesystem::status(filename, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::unique_ptr<KFile> KFile::OpenText(const std::string& filename, bool read) {
    const std::string folder = PersistentDataPath();
    std::unique_ptr<KFile> file(new KFile(folder + "/" + filename));
    if (read) {
        if (!Exists(file->_fullname)) return file;
        file->_file = OpenStream(file->_fullname, std::ios_base::in | std::ios_base::binary,
                                 "Could not open the file for reading");
        file->_text_reader = std::make_unique<KTextReader>(*file->_file);
    } else {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) ThrowFileError("Could not make the persistent-data folder", folder, ec.value());
        file->_file = OpenStream(file->_fullname, std::ios_base::out | std::ios_base::trunc | std::ios_base::binary,
                                 "Could not open the file for writing");
        file->_text_writer = std::make_unique<KTextWriter>(*file->_file);
    }
    return file;
}

std::unique_ptr<KFile> KFile::OpenBinary(const std::string& filename, bool read) {
    std::unique_ptr<KFile> file(new KFile(filename));
    if (read) {
        if (!Exists(filename)) return nullptr;
        file->_file = OpenStream(filename, std::ios_base::in | std::ios_base::binary,
                                 "Could not open the file for reading");
        file->_binary_reader = std::make_unique<KBinaryReader>(*file->_file);
    } else {
        file->_file = OpenStream(filename, std::ios_base::out | std::ios_base::trunc | std::ios_base::binary,
                                 "Could not open the file for writing");
        file->_binary_writer = std::make_unique<KBinaryWriter>(*file->_file);
    }
    return file;
}

void KFile::WriteAllText(const std::string& filepath, std::string_view text) {
    WriteWholeFile(filepath, text.data(), text.size());
}

std::string KFile::ReadAllText(const std::string& filepath) {
    std::string bytes = ReadWholeFile<std::string>(filepath);
    if (std::string_view(bytes).starts_with(ByteOrderMark)) bytes.erase(0, ByteOrderMark.size());
    return ValidUtf8(std::move(bytes));
}

void KFile::WriteAllBytes(const std::string& filepath, std::span<const std::uint8_t> bytes) {
    WriteWholeFile(filepath, bytes.data(), bytes.size());
}

void KFile::WriteAllBytesAtomically(const std::string& filepath, std::span<const std::uint8_t> bytes) {
    static std::atomic<unsigned> s_counter{0};
    const std::filesystem::path target(filepath);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // Unique among the processes and threads writing the same target at once; hidden, so
    // that a folder listing does not offer it.
    const std::string temporary =
        (folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                   std::to_string(s_counter.fetch_add(1)) + ".tmp"))
            .string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) ThrowFileError("Could not create a temporary file for writing", temporary, errno);
    auto fail = [&](const char* what, int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        ThrowFileError(what, filepath, error);
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Could not write the file", errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) fail("Could not flush the file to the disk", errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        ThrowFileError("Could not write the file", filepath, error);
    }
    if (::rename(temporary.c_str(), filepath.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        ThrowFileError("Could not replace the file", filepath, error);
    }
    // The rename itself is durable once the folder is flushed; a folder that cannot be
    // opened for that (some file systems) is no reason to fail a write that happened.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::vector<std::uint8_t> KFile::ReadAllBytes(const std::string& filepath) {
    return ReadWholeFile<std::vector<std::uint8_t>>(filepath);
}

Engine::Task<> KFile::WriteAllTextAsync(std::string filepath, std::string text, bool main_thread) {
    return Continue(RunOnWorker<void>([filepath = std::move(filepath), text = std::move(text)] {
                        WriteAllText(filepath, text);
                    }),
                    main_thread);
}

Engine::Task<std::optional<std::string>> KFile::ReadAllTextAsync(std::string filepath, bool main_thread) {
    if (!Exists(filepath)) return Done<std::optional<std::string>>(std::nullopt);
    return Continue(RunOnWorker<std::optional<std::string>>(
                        [filepath = std::move(filepath)] { return std::optional<std::string>(ReadAllText(filepath)); }),
                    main_thread);
}

Engine::Task<> KFile::WriteAllBytesAsync(std::string filepath, std::vector<std::uint8_t> bytes, bool main_thread) {
    return Continue(RunOnWorker<void>([filepath = std::move(filepath), bytes = std::move(bytes)] {
                        WriteAllBytes(filepath, bytes);
                    }),
                    main_thread);
}

Engine::Task<std::optional<std::vector<std::uint8_t>>> KFile::ReadAllBytesAsync(std::string filepath,
                                                                                  bool main_thread) {
    using Bytes = std::optional<std::vector<std::uint8_t>>;
    if (!Exists(filepath)) return Done<Bytes>(std::nullopt);
    return Continue(RunOnWorker<Bytes>([filepath = std::move(filepath)] { return Bytes(ReadAllBytes(filepath)); }),
                    main_thread);
}

void KFile::WriteAllBinaryDatas(const std::string& filename, const BinaryDataFunction& fun_writer) {
    const std::shared_ptr<KBinaryFormatter> serializer = KSerialization::MakeBinaryFormatter();
    std::stringstream stream(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    fun_writer(*serializer, stream);
    const std::string bytes = std::move(stream).str();
    WriteWholeFile(filename, bytes.data(), bytes.size());
}

bool KFile::ReadAllBinaryDatas(const std::string& filename, const BinaryDataFunction& fun_reader) {
    std::string bytes = ReadWholeFile<std::string>(filename);
    const std::shared_ptr<KBinaryFormatter> serializer = KSerialization::MakeBinaryFormatter();
    std::stringstream stream(std::move(bytes), std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    fun_reader(*serializer, stream);
    return true;
}

std::string KFile::PersistentDataPath() {
    DataPaths& paths = Paths();
    std::lock_guard lock(paths.mutex);
    if (!paths.persistent)
        paths.persistent = Engine::Settings::Global().GetString("PersistentDataPath", DefaultPersistentDataPath());
    return *paths.persistent;
}

void KFile::SetPersistentDataPath(std::string path) {
    DataPaths& paths = Paths();
    std::lock_guard lock(paths.mutex);
    paths.persistent = std::move(path);
}

std::string KFile::DataPath() {
    DataPaths& paths = Paths();
    std::lock_guard lock(paths.mutex);
    if (!paths.data) paths.data = Engine::Settings::Global().GetString("DataPath", "content");
    return *paths.data;
}

void KFile::SetDataPath(std::string path) {
    DataPaths& paths = Paths();
    std::lock_guard lock(paths.mutex);
    paths.data = std::move(path);
}

}  // namespace Kvo
