// One XML entry of a zip archive read as a stream of element events, a chunk at a time, so
// that a reader keeps what it makes of the part rather than a tree of all its nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

struct zip;

namespace Kvo {

// Limits shared by every part of one archive: inflated bytes in all, and the parser's own
// memory (it holds only the token it is in, so a legitimate part never comes near it).
struct XmlStreamBudget {
    std::uint64_t* bytesRead = nullptr;
    std::uint64_t maxTotalBytes = 0;
    std::size_t maxParserBytes = 0;
};

class KXmlPartStream {
public:
    // Receives the part's events. Names have any namespace prefix removed ("x:row" is
    // "row"); attributes are name/value pairs ending with a null name, valid only during the
    // call. Text comes in pieces (one run of character data may arrive in several calls).
    // A handler may throw: the stream stops and Pump rethrows it.
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void StartElement(std::string_view name, const char** attributes) = 0;
        virtual void EndElement(std::string_view name) = 0;
        virtual void Text(std::string_view text) = 0;
    };

    // Null when the archive has no entry `part` (names compare without case). The archive
    // and the budget's counter must outlive the stream. `preferScanner` reads a UTF-8 part
    // with the faster strict scanner (for the big parts); other parts go to expat.
    static std::unique_ptr<KXmlPartStream> Open(zip* archive, const std::string& part, Handler& handler,
                                                const XmlStreamBudget& budget, bool preferScanner = false);
    ~KXmlPartStream();
    KXmlPartStream(const KXmlPartStream&) = delete;
    KXmlPartStream& operator=(const KXmlPartStream&) = delete;

    // Inflates and parses the next chunk; false once the whole part has been parsed. Errors
    // (WorkbookError naming the part) leave the stream finished.
    bool Pump();
    void ReadToEnd() {
        while (Pump()) {
        }
    }

    const std::string& Part() const { return _part; }
    // The most the parser has held at once, its input buffer included.
    std::size_t ParserPeakBytes() const;
    // The part's size as the archive declares it (an entry that inflates past it fails).
    std::uint64_t DeclaredBytes() const;

private:
    struct State;
    explicit KXmlPartStream(std::unique_ptr<State> state, std::string part);
    [[noreturn]] void Fail(const std::string& message);
    [[noreturn]] void FailTooLong();
    // Inflates the next chunk (at most the chunk size) into `into`, under the size limits.
    std::size_t ReadChunk(char* into);

    std::unique_ptr<State> _state;
    std::string _part;
    // Kept past the scanner's release, which happens when the part ends.
    std::size_t _scannerPeak = 0;
};

}  // namespace Kvo
