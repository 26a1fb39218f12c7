// UTF-8 and UTF-16 conversions. Strings are UTF-8 everywhere; rules that count UTF-16
// code units (string hashes, length limits, alignment) convert explicitly through these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

// Appends the code point in UTF-8. Surrogates and values past U+10FFFF have no UTF-8
// form and are written as U+FFFD.
void Append(std::string& out, char32_t codePoint);
std::string FromCodePoint(char32_t codePoint);

// Decodes one code point at `offset` and moves past it; invalid or cut sequences give
// U+FFFD and move one byte on.
char32_t Next(std::string_view text, std::size_t& offset);

std::u16string ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view text);
// The number of UTF-16 code units the text takes.
std::size_t Utf16Length(std::string_view text);

// Text from outside (a parser's message quoting its input, a name read from a file) as it
// may go into a log line: at most maxBytes of it, cut at a whole code point, followed by
// "... (N bytes in all)" when it was longer; control characters are written as \xNN so
// that a NUL cannot cut the line and a newline cannot forge another.
std::string Excerpt(std::string_view text, std::size_t maxBytes = 200);

}  // namespace Engine::Utf8
