// A strict, non-validating XML scanner for the big parts of a workbook (sheets, shared
// strings) when they are UTF-8: fed chunk by chunk, it checks well-formedness and hands
// element events to a handler, several times faster than a general parser. Names may hold
// any non-ASCII character (the workbook's own names are ASCII).
#pragma once

#include "framework/data/workbook/KXmlPartStream.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo {

// Malformed input: what is wrong and the byte offset in the part where it was found.
class XmlSyntaxError : public std::runtime_error {
public:
    XmlSyntaxError(std::uint64_t offset, const std::string& message) : std::runtime_error(message), _offset(offset) {}
    std::uint64_t Offset() const { return _offset; }

private:
    std::uint64_t _offset;
};

// Thrown for a document type declaration, which is never accepted.
class XmlDoctypeError : public std::runtime_error {
public:
    XmlDoctypeError() : std::runtime_error("document type declaration") {}
};

// Thrown when one token (a tag with its attributes, a comment) would hold the scanner's
// buffer past its limit.
class XmlTokenTooLongError : public std::runtime_error {
public:
    XmlTokenTooLongError() : std::runtime_error("token too long") {}
};

class KXmlScanner {
public:
    KXmlScanner(KXmlPartStream::Handler& handler, std::size_t maxBytes);

    // Room for `size` more bytes at the end of the input; Feed says how many were written.
    char* Reserve(std::size_t size);
    // Scans what it can of the input so far; at `last`, the input must form a whole document.
    void Feed(std::size_t written, bool last);

    std::size_t PeakBytes() const { return _peakBytes; }

    // True when `start` (the first bytes of a part) is UTF-8 as far as an XML declaration
    // can tell: no UTF-16 byte order or layout, no other declared encoding.
    static bool Accepts(std::string_view start);

private:
    enum class Step { Done, NeedMore };

    Step ScanAt(std::size_t& pos, bool last);
    Step ScanText(std::size_t& pos, bool last);
    Step ScanMarkup(std::size_t& pos);
    Step ScanStartTag(std::size_t& pos);
    Step ScanEndTag(std::size_t& pos);
    // Decodes the entity or character reference at `pos` ('&') into `out`; NeedMore when the
    // reference is cut off by the end of the input.
    Step DecodeReference(std::size_t& pos, std::string& out, bool last);
    // Checks the bytes [from, _end) as UTF-8 of characters that XML allows; a sequence cut by
    // the end of a chunk is carried over to the next.
    void CheckCharacters(std::size_t from, bool last);
    [[noreturn]] void Fail(std::size_t pos, const std::string& message) const;
    void NoteMemory();

    KXmlPartStream::Handler& _handler;
    std::size_t _maxBytes;
    std::string _input;
    // Bytes of input [0, _end) are filled; [0, _scanned) are consumed.
    std::size_t _end = 0;
    std::size_t _scanned = 0;
    // Part offset of _input[0].
    std::uint64_t _base = 0;
    bool _atStart = true;
    bool _rootSeen = false;
    bool _rootClosed = false;
    // Open elements' qualified names, end to end.
    std::string _openNames;
    std::vector<std::uint32_t> _openStarts;
    std::string _text;
    std::string _attributeText;
    std::vector<std::uint32_t> _attributeOffsets;
    std::vector<const char*> _attributes;
    std::size_t _peakBytes = 0;
    // A UTF-8 sequence in progress: bytes still to come, the code so far, and the range its
    // next byte must be in (narrower than 80..BF right after some lead bytes).
    int _utf8Needed = 0;
    std::uint32_t _utf8Code = 0;
    unsigned char _utf8Low = 0x80;
    unsigned char _utf8High = 0xBF;
};

}  // namespace Kvo
