// The scanner's tokens: text with the predefined entities and character references,
// start and end tags with their attributes, comments, processing instructions and CDATA;
// a document type declaration is refused, and anything else malformed is an error with its
// byte offset.
#include "framework/data/workbook/KXmlScanner.h"

#include "engine/base/Utf8.h"

#include <algorithm>
#include <cstring>

namespace Kvo {

namespace {

// Bytes that end a plain run of text: markup, references, line ends to normalise, the
// "]]>" that text may not hold, and control characters that XML does not allow.
struct TextStops {
    bool stop[256] = {};
    constexpr TextStops() {
        for (int c = 0; c < 0x20; ++c) stop[c] = c != '\t' && c != '\n';
        stop[static_cast<unsigned char>('<')] = true;
        stop[static_cast<unsigned char>('&')] = true;
        stop[static_cast<unsigned char>(']')] = true;
    }
};
constexpr TextStops kTextStops;

// The same for attribute values, where white space is normalised and '<' is not allowed.
struct ValueStops {
    bool stop[256] = {};
    constexpr ValueStops() {
        for (int c = 0; c < 0x20; ++c) stop[c] = true;
        stop[static_cast<unsigned char>('<')] = true;
        stop[static_cast<unsigned char>('&')] = true;
    }
};
constexpr ValueStops kValueStops;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes that may start a name (1) or go on with one (2); any byte of a multi-byte UTF-8
// character may do both.
struct NameBytes {
    unsigned char kind[256] = {};
    constexpr NameBytes() {
        for (int c = 0; c < 256; ++c) {
            const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
            const bool next = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
            kind[c] = static_cast<unsigned char>((start ? 1 : 0) | (next ? 2 : 0));
        }
    }
};
constexpr NameBytes kNameBytes;

bool IsNameStart(char c) { return kNameBytes.kind[static_cast<unsigned char>(c)] & 1; }
bool IsNameChar(char c) { return kNameBytes.kind[static_cast<unsigned char>(c)] & 2; }

std::string_view LocalName(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] == ':') return name.substr(i + 1);
    return name;
}

bool IsXmlChar(std::uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

}  // namespace

KXmlScanner::KXmlScanner(KXmlPartStream::Handler& handler, std::size_t maxBytes)
    : _handler(handler), _maxBytes(maxBytes) {}

bool KXmlScanner::Accepts(std::string_view start) {
    if (start.size() >= 2 && (start[0] == '\0' || start[1] == '\0')) return false;
    if (start.size() >= 2 && static_cast<unsigned char>(start[0]) >= 0xFE) return false;
    if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
    if (!start.starts_with("<?xml")) return true;
    const std::size_t close = start.find("?>");
    if (close == std::string_view::npos) return false;
    const std::string_view declaration = start.substr(0, close);
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return true;
    const std::size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string_view::npos) return false;
    const std::size_t end = declaration.find(declaration[quote], quote + 1);
    if (end == std::string_view::npos) return false;
    std::string name(declaration.substr(quote + 1, end - quote - 1));
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name == "UTF-8";
}

char* KXmlScanner::Reserve(std::size_t size) {
    if (_scanned > 0) {
        std::memmove(_input.data(), _input.data() + _scanned, _end - _scanned);
        _base += _scanned;
        _end -= _scanned;
        _scanned = 0;
    }
    // What is left over is one token not yet complete.
    if (_end > _maxBytes) throw XmlTokenTooLongError();
    if (_input.size() < _end + size) _input.resize(_end + size);
    return _input.data() + _end;
}

void KXmlScanner::Fail(std::size_t pos, const std::string& message) const { throw XmlSyntaxError(_base + pos, message); }

void KXmlScanner::NoteMemory() {
    const std::size_t held = _input.capacity() + _text.capacity() + _openNames.capacity() +
                             _openStarts.capacity() * sizeof(std::uint32_t) + _attributeText.capacity() +
                             _attributeOffsets.capacity() * sizeof(std::uint32_t) +
                             _attributes.capacity() * sizeof(const char*);
    _peakBytes = std::max(_peakBytes, held);
}

void KXmlScanner::CheckCharacters(std::size_t from, bool last) {
    const auto* data = reinterpret_cast<const unsigned char*>(_input.data());
    std::size_t i = from;
    while (i < _end) {
        if (_utf8Needed == 0) {
            // Eight ASCII bytes at a time, none of them a control character.
            while (i + 8 <= _end) {
                std::uint64_t word;
                std::memcpy(&word, data + i, 8);
                constexpr std::uint64_t kHigh = 0x8080808080808080ull;
                constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
                if ((word & kHigh) != 0 || (((word | kHigh) - kSpaces) & kHigh) != kHigh) break;
                i += 8;
            }
            if (i == _end) break;
            const unsigned char b = data[i];
            if (b < 0x80) {
                if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') Fail(i, "a control character that XML does not allow");
                ++i;
                continue;
            }
            _utf8Low = 0x80;
            _utf8High = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                _utf8Needed = 1;
                _utf8Code = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                _utf8Needed = 2;
                _utf8Code = b & 0x0F;
                if (b == 0xE0) _utf8Low = 0xA0;
                if (b == 0xED) _utf8High = 0x9F;  // no surrogates
            } else if (b >= 0xF0 && b <= 0xF4) {
                _utf8Needed = 3;
                _utf8Code = b & 0x07;
                if (b == 0xF0) _utf8Low = 0x90;
                if (b == 0xF4) _utf8High = 0x8F;
            } else {
                Fail(i, "bytes that are not UTF-8");
            }
            ++i;
            continue;
        }
        const unsigned char b = data[i];
        if (b < _utf8Low || b > _utf8High) Fail(i, "bytes that are not UTF-8");
        _utf8Low = 0x80;
        _utf8High = 0xBF;
        _utf8Code = (_utf8Code << 6) | (b & 0x3F);
        if (--_utf8Needed == 0 && (_utf8Code == 0xFFFE || _utf8Code == 0xFFFF))
            Fail(i, "a character that XML does not allow");
        ++i;
    }
    if (last && _utf8Needed != 0) Fail(_end, "bytes that are not UTF-8 at the end");
}

void KXmlScanner::Feed(std::size_t written, bool last) {
    const std::size_t fresh = _end;
    _end += written;
    CheckCharacters(fresh, last);
    std::size_t pos = _scanned;
    if (_atStart && _base == 0 && pos == 0 && _end >= 3 && std::memcmp(_input.data(), "\xEF\xBB\xBF", 3) == 0) pos = 3;
    while (pos < _end) {
        if (ScanAt(pos, last) == Step::NeedMore) {
            if (last) Fail(pos, "unclosed token");
            break;
        }
    }
    _scanned = pos;
    NoteMemory();
    if (!last) return;
    if (!_rootSeen) Fail(pos, "no element found");
    if (!_openStarts.empty())
        Fail(pos, "unclosed element <" + _openNames.substr(_openStarts.back()) + ">");
}

KXmlScanner::Step KXmlScanner::ScanAt(std::size_t& pos, bool last) {
    const Step step = _input[pos] == '<' ? ScanMarkup(pos) : ScanText(pos, last);
    if (step == Step::Done) _atStart = false;
    return step;
}

KXmlScanner::Step KXmlScanner::ScanText(std::size_t& pos, bool last) {
    const char* data = _input.data();
    std::size_t at = pos;
    Step step = Step::Done;
    _text.clear();
    while (at < _end) {
        std::size_t run = at;
        while (run < _end && !kTextStops.stop[static_cast<unsigned char>(data[run])]) ++run;
        _text.append(data + at, run - at);
        at = run;
        if (at == _end) break;
        const char c = data[at];
        if (c == '<') break;
        if (c == '&') {
            if (DecodeReference(at, _text, last) == Step::NeedMore) {
                step = Step::NeedMore;
                break;
            }
        } else if (c == '\r') {
            if (at + 1 == _end && !last) {
                step = Step::NeedMore;
                break;
            }
            _text += '\n';
            at += at + 1 < _end && data[at + 1] == '\n' ? 2 : 1;
        } else if (c == ']') {
            if (at + 2 >= _end && !last) {
                step = Step::NeedMore;
                break;
            }
            if (at + 2 < _end && data[at + 1] == ']' && data[at + 2] == '>') Fail(at, "\"]]>\" in text");
            _text += ']';
            ++at;
        } else {
            Fail(at, "a control character that XML does not allow");
        }
    }
    if (!_text.empty()) {
        if (_openStarts.empty()) {
            for (char c : _text)
                if (!IsSpace(c)) Fail(pos, _rootClosed ? "junk after the document element" : "text before the document element");
        } else {
            _handler.Text(_text);
        }
    }
    // Text already handed over is consumed even when the run goes on in the next chunk.
    pos = at;
    if (step == Step::NeedMore) return step;
    return at == _end && !last ? Step::NeedMore : Step::Done;
}

KXmlScanner::Step KXmlScanner::DecodeReference(std::size_t& pos, std::string& out, bool last) {
    const char* data = _input.data();
    constexpr std::size_t kLongest = 12;  // "&#x0010FFFF;" and the like
    std::size_t semicolon = pos + 1;
    while (semicolon < _end && semicolon - pos <= kLongest && data[semicolon] != ';') ++semicolon;
    if (semicolon >= _end) {
        if (!last) return Step::NeedMore;
        Fail(pos, "a reference without its ';'");
    }
    if (data[semicolon] != ';') Fail(pos, "a bad reference");
    const std::string_view name(data + pos + 1, semicolon - pos - 1);
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        if (digits.empty()) Fail(pos, "a bad character reference");
        for (char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0 || code > 0x10FFFF) Fail(pos, "a bad character reference");
            code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        if (!IsXmlChar(code)) Fail(pos, "a reference to a character that XML does not allow");
        Engine::Utf8::Append(out, code);
    } else {
        Fail(pos, "undefined entity &" + std::string(name) + ";");
    }
    pos = semicolon + 1;
    return Step::Done;
}

KXmlScanner::Step KXmlScanner::ScanMarkup(std::size_t& pos) {
    const char* data = _input.data();
    const std::size_t left = _end - pos;
    if (left < 2) return Step::NeedMore;
    const char kind = data[pos + 1];
    if (kind == '/') return ScanEndTag(pos);
    const std::string_view rest(data + pos, left);
    if (kind == '?') {
        const std::size_t close = rest.find("?>", 2);
        if (close == std::string_view::npos) return Step::NeedMore;
        std::size_t nameEnd = 2;
        if (nameEnd < close && IsNameStart(rest[nameEnd]))
            while (nameEnd < close && IsNameChar(rest[nameEnd])) ++nameEnd;
        std::string target(rest.substr(2, nameEnd - 2));
        if (target.empty()) Fail(pos, "a processing instruction without a target");
        if (nameEnd < close && !IsSpace(rest[nameEnd])) Fail(pos + nameEnd, "a bad processing instruction target");
        for (char& c : target) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (target == "xml" && !_atStart) Fail(pos, "an XML declaration not at the start of the part");
        pos += close + 2;
        return Step::Done;
    }
    if (kind == '!') {
        if (rest.starts_with("<!--")) {
            std::size_t dashes = rest.find("--", 4);
            if (dashes == std::string_view::npos || dashes + 2 >= left) return Step::NeedMore;
            if (rest[dashes + 2] != '>') Fail(pos + dashes, "\"--\" inside a comment");
            pos += dashes + 3;
            return Step::Done;
        }
        if (rest.starts_with("<![CDATA[")) {
            if (_openStarts.empty()) Fail(pos, "CDATA outside the document element");
            const std::size_t close = rest.find("]]>", 9);
            if (close == std::string_view::npos) return Step::NeedMore;
            _text.clear();
            for (std::size_t i = 9; i < close; ++i) {
                const char c = rest[i];
                if (c == '\r') {
                    _text += '\n';
                    if (i + 1 < close && rest[i + 1] == '\n') ++i;
                } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                    Fail(pos + i, "a control character that XML does not allow");
                } else {
                    _text += c;
                }
            }
            if (!_text.empty()) _handler.Text(_text);
            pos += close + 3;
            return Step::Done;
        }
        if (rest.starts_with("<!DOCTYPE")) throw XmlDoctypeError();
        if (left < 9 && (std::string_view("<!DOCTYPE").starts_with(rest) || std::string_view("<![CDATA[").starts_with(rest) ||
                         std::string_view("<!--").starts_with(rest)))
            return Step::NeedMore;
        Fail(pos, "bad markup after \"<!\"");
    }
    return ScanStartTag(pos);
}

KXmlScanner::Step KXmlScanner::ScanStartTag(std::size_t& pos) {
    const char* data = _input.data();
    // No '>' at all: the tag is not complete yet.
    if (!std::memchr(data + pos, '>', _end - pos)) return Step::NeedMore;
    std::size_t at = pos + 1;
    if (!IsNameStart(data[at])) Fail(at, "a bad element name");
    while (at < _end && IsNameChar(data[at])) ++at;
    if (at == _end) return Step::NeedMore;
    const std::string_view name(data + pos + 1, at - pos - 1);

    _attributeText.clear();
    _attributeOffsets.clear();
    bool empty = false;
    for (;;) {
        const std::size_t beforeSpace = at;
        while (at < _end && IsSpace(data[at])) ++at;
        if (at == _end) return Step::NeedMore;
        if (data[at] == '>') {
            ++at;
            break;
        }
        if (data[at] == '/') {
            if (at + 1 == _end) return Step::NeedMore;
            if (data[at + 1] != '>') Fail(at, "'/' not followed by '>' in a tag");
            at += 2;
            empty = true;
            break;
        }
        if (at == beforeSpace) Fail(at, "no white space before an attribute");
        if (!IsNameStart(data[at])) Fail(at, "a bad attribute name");
        const std::size_t nameStart = at;
        while (at < _end && IsNameChar(data[at])) ++at;
        const std::string_view attributeName(data + nameStart, at - nameStart);
        while (at < _end && IsSpace(data[at])) ++at;
        if (at == _end) return Step::NeedMore;
        if (data[at] != '=') Fail(at, "an attribute without '='");
        ++at;
        while (at < _end && IsSpace(data[at])) ++at;
        if (at == _end) return Step::NeedMore;
        const char quote = data[at];
        if (quote != '"' && quote != '\'') Fail(at, "an attribute value without quotes");
        const void* close = std::memchr(data + at + 1, quote, _end - at - 1);
        if (!close) return Step::NeedMore;
        const std::size_t valueEnd = static_cast<std::size_t>(static_cast<const char*>(close) - data);
        _attributeOffsets.push_back(static_cast<std::uint32_t>(_attributeText.size()));
        _attributeText.append(attributeName);
        _attributeText += '\0';
        _attributeOffsets.push_back(static_cast<std::uint32_t>(_attributeText.size()));
        for (std::size_t i = at + 1; i < valueEnd;) {
            std::size_t run = i;
            while (run < valueEnd && !kValueStops.stop[static_cast<unsigned char>(data[run])]) ++run;
            _attributeText.append(data + i, run - i);
            i = run;
            if (i == valueEnd) break;
            const char c = data[i];
            if (c == '<') Fail(i, "'<' in an attribute value");
            if (c == '&') {
                std::size_t ref = i;
                // The value is whole, so a reference cut off by its quote is malformed.
                const std::size_t savedEnd = _end;
                _end = valueEnd;
                try {
                    DecodeReference(ref, _attributeText, true);
                } catch (...) {
                    _end = savedEnd;
                    throw;
                }
                _end = savedEnd;
                i = ref;
            } else if (c == '\r') {
                _attributeText += ' ';
                i += i + 1 < valueEnd && data[i + 1] == '\n' ? 2 : 1;
            } else if (c == '\n' || c == '\t') {
                _attributeText += ' ';
                ++i;
            } else {
                Fail(i, "a control character that XML does not allow");
            }
        }
        _attributeText += '\0';
        at = valueEnd + 1;
        if (at == _end) return Step::NeedMore;
        if (!IsSpace(data[at]) && data[at] != '>' && data[at] != '/') Fail(at, "no white space after an attribute");
    }

    // Each attribute once: a few are compared pairwise, many sorted.
    const std::size_t count = _attributeOffsets.size() / 2;
    if (count > 1 && count <= 8) {
        for (std::size_t i = 1; i < count; ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (std::strcmp(_attributeText.data() + _attributeOffsets[2 * i], _attributeText.data() + _attributeOffsets[2 * j]) == 0)
                    Fail(pos, "a duplicate attribute");
    } else if (count > 8) {
        std::vector<std::string_view> names;
        names.reserve(count);
        for (std::size_t i = 0; i < count; ++i) names.emplace_back(_attributeText.data() + _attributeOffsets[2 * i]);
        std::sort(names.begin(), names.end());
        if (std::adjacent_find(names.begin(), names.end()) != names.end()) Fail(pos, "a duplicate attribute");
    }

    if (_openStarts.empty()) {
        if (_rootClosed) Fail(pos, "junk after the document element");
        _rootSeen = true;
    }
    _attributes.clear();
    for (std::uint32_t offset : _attributeOffsets) _attributes.push_back(_attributeText.data() + offset);
    _attributes.push_back(nullptr);
    _attributes.push_back(nullptr);

    const std::string_view local = LocalName(name);
    if (empty) {
        pos = at;
        _handler.StartElement(local, _attributes.data());
        _handler.EndElement(local);
        if (_openStarts.empty()) _rootClosed = true;
        return Step::Done;
    }
    _openStarts.push_back(static_cast<std::uint32_t>(_openNames.size()));
    _openNames.append(name);
    pos = at;
    _handler.StartElement(local, _attributes.data());
    return Step::Done;
}

KXmlScanner::Step KXmlScanner::ScanEndTag(std::size_t& pos) {
    const char* data = _input.data();
    std::size_t at = pos + 2;
    while (at < _end && IsNameChar(data[at])) ++at;
    const std::string_view name(data + pos + 2, at - pos - 2);
    while (at < _end && IsSpace(data[at])) ++at;
    if (at == _end) return Step::NeedMore;
    if (data[at] != '>') Fail(at, "a bad end tag");
    if (_openStarts.empty()) Fail(pos, "an end tag without its start");
    const std::string_view open = std::string_view(_openNames).substr(_openStarts.back());
    if (name != open) Fail(pos, "mismatched tag: </" + std::string(name) + "> closes <" + std::string(open) + ">");
    pos = at + 1;
    const std::string_view local = LocalName(name);
    // The handler sees the name before it leaves the stack.
    _handler.EndElement(local);
    _openNames.resize(_openStarts.back());
    _openStarts.pop_back();
    if (_openStarts.empty()) _rootClosed = true;
    return Step::Done;
}

}  // namespace Kvo
