// Local files for the framework: a handle on one open file (text or binary) and
// class-wide whole-file operations, synchronous and on the engine's worker pool.
//
// Errors: platform file failures (missing file or folder, a folder where a file is
// wanted, access denied, disk full) are thrown as std::system_error: a
// std::filesystem::filesystem_error naming the path and carrying the system's code
// (`e.code() == std::errc::no_such_file_or_directory` tells a missing file), or a
// std::ios_base::failure from a reader or writer writing into a stream that failed.
// Where an operation below names another result for a case (none for a missing file),
// that case does not throw.
//
// Text handles (OpenText) are real file streams: one reader or one writer, UTF-8,
// replacing the file's content when opened for writing. Text is UTF-8 without a
// byte-order mark on writing; on reading a leading UTF-8 byte-order mark is dropped and
// invalid UTF-8 becomes U+FFFD, one per bad byte. Lines end in "\n" on writing; on
// reading "\n", "\r\n" and a lone "\r" all end a line.
#pragma once

#include "engine/core/Task.h"
#include "framework/data/serialization/KBinaryReader.h"
#include "framework/data/serialization/KBinaryWriter.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo {

namespace Nrbf {
class Binder;
}
// The object-graph serializer (framework/data/serialization/KSerialization.h).
using KBinaryFormatter = Nrbf::Binder;

// Line and whole-text input over a stream that must outlive the reader.
class KTextReader {
public:
    explicit KTextReader(std::istream& stream) : _stream(stream) {}

    // The next line without its line end; none at the end of the stream.
    std::optional<std::string> ReadLine();
    // Everything from here to the end (empty at the end).
    std::string ReadToEnd();
    std::istream& BaseStream() const { return _stream; }

private:
    std::string Decode(std::string&& bytes);

    std::istream& _stream;
    // The byte-order mark can only stand before the first text handed out.
    bool _atStart = true;
};

// Line and text output over a stream that must outlive the writer. A stream that
// refuses the bytes (disk full, closed) throws std::ios_base::failure, possibly only at
// Flush when the stream buffers.
class KTextWriter {
public:
    static constexpr std::string_view NewLine = "\n";

    explicit KTextWriter(std::ostream& stream) : _stream(stream) {}

    void Write(std::string_view text);
    void WriteLine(std::string_view text);
    void Flush();
    std::ostream& BaseStream() const { return _stream; }

private:
    void Check();

    std::ostream& _stream;
};

class KFile {
public:
    virtual ~KFile();
    KFile(const KFile&) = delete;
    KFile& operator=(const KFile&) = delete;

    // The path the handle stands for.
    const std::string& FullName() const { return _fullname; }
    bool IsDisposed() const { return disposedValue; }

    // The readers and writers the handle was opened with (at most one is present);
    // nullptr when absent or after Close. Owned by the handle.
    virtual KTextWriter* StreamWriter() const { return _text_writer.get(); }
    virtual KTextReader* StreamReader() const { return _text_reader.get(); }
    virtual KBinaryWriter* BinaryWriter() const { return _binary_writer.get(); }
    virtual KBinaryReader* BinaryReader() const { return _binary_reader.get(); }
    // The open file under the first present of: binary writer, binary reader, text
    // writer, text reader; nullptr once closed. Wrap it in a KBinaryReader/KBinaryWriter
    // or hand it to the serializer; it stays valid until Close or Dispose.
    virtual std::iostream* Stream() const;

    // Closes and forgets, in this order, the text writer, text reader, binary writer and
    // binary reader. Safe to call again. Output still buffered is written first; when
    // that fails the handle is closed all the same and the failure is thrown.
    void Close();
    // The first call closes (as Close) and marks the handle disposed; later calls do nothing.
    void Dispose() { Dispose(true); }

    // Nothing without a text writer.
    void WriteLine(std::string_view text);
    // The text as it is, no line end; nothing without a text writer.
    void Write(std::string_view text);
    // The next line; none at the end of the file or without a text reader.
    std::optional<std::string> ReadLine();
    // The rest of the file; none without a text reader.
    std::optional<std::string> ReadToEnd();

    // Writes on the calling thread (a handle is used by one thread at a time), then, when
    // main_thread is true, continues on the main thread through KScheduler::WaitMainThread()
    // (at once when already there; no hand-back without a running engine, which has no
    // main thread). The handle must stay alive until the task completes.
    Engine::Task<> WriteLineAsync(std::string text, bool main_thread);
    // The next line (none at the end of the file); the empty string without a text
    // reader (where ReadLine gives none). Hands back to the main thread as above.
    Engine::Task<std::optional<std::string>> ReadLineAsync(bool main_thread);

    // Whether a file (not a folder) is there; false for an empty path or on any error.
    static bool Exists(const std::string& filename);

    // A text handle on PersistentDataPath() + "/" + filename. With read true it reads the
    // file from its start; a missing file (or a folder) gives a handle without a reader,
    // so ReadLine gives none. With read false the file is created or emptied and written
    // from its start; the persistent-data folder itself is made when missing (the
    // platform promises it exists), folders inside filename are not. Platform errors on
    // opening are thrown.
    static std::unique_ptr<KFile> OpenText(const std::string& filename, bool read);
    // The path as given. With read true: none when Exists(filename) is false, otherwise
    // a handle with a binary reader. With read false: the file is created or emptied and
    // gets a binary writer. The file stays open until Close or Dispose.
    static std::unique_ptr<KFile> OpenBinary(const std::string& filename, bool read);

    // Whole files, paths as given; create or overwrite on writing.
    static void WriteAllText(const std::string& filepath, std::string_view text);
    static std::string ReadAllText(const std::string& filepath);
    static void WriteAllBytes(const std::string& filepath, std::span<const std::uint8_t> bytes);
    static std::vector<std::uint8_t> ReadAllBytes(const std::string& filepath);
    // The same, so that no reader ever sees half a file and a failure leaves the old one
    // whole: the bytes go to a temporary file in the same folder, are flushed to the disk,
    // and the temporary file is renamed over filepath (then the folder is flushed too).
    // On a failure the temporary file is removed and the error reaches the caller.
    static void WriteAllBytesAtomically(const std::string& filepath, std::span<const std::uint8_t> bytes);

    // The whole-file operations on a worker of the running engine's pool. With main_thread
    // true the task completes on the main thread (at the start of a later frame when
    // started there); with false it completes on the worker's thread right after the file
    // work, so whatever awaits it continues there and must not touch scene state. The
    // read forms give none at once, on the calling thread, when Exists(filepath) is
    // false. A failure of the file work fails the task, on the main thread too when
    // main_thread is true; without a running engine the task fails at once with
    // std::logic_error. Not awaiting? Call .Forget("...") on the task to log failures.
    static Engine::Task<> WriteAllTextAsync(std::string filepath, std::string text, bool main_thread);
    static Engine::Task<std::optional<std::string>> ReadAllTextAsync(std::string filepath, bool main_thread);
    static Engine::Task<> WriteAllBytesAsync(std::string filepath, std::vector<std::uint8_t> bytes,
                                             bool main_thread);
    static Engine::Task<std::optional<std::vector<std::uint8_t>>> ReadAllBytesAsync(std::string filepath,
                                                                                    bool main_thread);

    // The data tables' binary form through the object-graph serializer. Write: a new
    // serializer (KSerialization::MakeBinaryFormatter()) and an empty memory stream go to
    // fun_writer; then exactly the bytes it wrote go to filename, created or overwritten.
    // A failure of fun_writer reaches the caller and leaves the file untouched.
    using BinaryDataFunction = std::function<void(KBinaryFormatter& serializer, std::iostream& stream)>;
    static void WriteAllBinaryDatas(const std::string& filename, const BinaryDataFunction& fun_writer);
    // Read: the whole file (a missing one throws, as ReadAllBytes does) in a memory stream
    // with a new serializer goes to fun_reader; true once it returns.
    static bool ReadAllBinaryDatas(const std::string& filename, const BinaryDataFunction& fun_reader);

    // The application's persistent-data folder (OpenText) and data folder (where
    // SimpleDictionary::Save writes). From Engine::Settings keys "PersistentDataPath" and
    // "DataPath" (TAMARISK_PERSISTENT_DATA_PATH, TAMARISK_DATA_PATH); the defaults are
    // $XDG_DATA_HOME/Tamarisk (else $HOME/.local/share/Tamarisk) and "content". Settable
    // in code (tools, tests); safe from any thread.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    static std::string DataPath();
    static void SetDataPath(std::string path);

protected:
    explicit KFile(std::string fullname) : _fullname(std::move(fullname)) {}
    virtual void Dispose(bool disposing);

private:
    void CloseQuietly() noexcept;

    std::string _fullname;
    // The one open file under whichever reader or writer is present; the readers and
    // writers refer to it, so it is released after them.
    std::unique_ptr<std::fstream> _file;
    std::unique_ptr<KTextWriter> _text_writer;
    std::unique_ptr<KTextReader> _text_reader;
    std::unique_ptr<KBinaryWriter> _binary_writer;
    std::unique_ptr<KBinaryReader> _binary_reader;
    bool disposedValue = false;
};

}  // namespace Kvo
