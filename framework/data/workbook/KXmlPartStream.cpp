// Zip entries inflated by libzip in fixed chunks straight into the parser's buffer (expat's,
// or the scanner's for big UTF-8 parts); the parser's memory is counted (and capped) per
// stream, and no document type is accepted.
#include "framework/data/workbook/KXmlPartStream.h"

#include "framework/data/workbook/KWorkbook.h"
#include "framework/data/workbook/KXmlScanner.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Kvo {

namespace {

constexpr int kChunkBytes = 64 * 1024;

struct MemoryCounter {
    std::size_t current = 0;
    std::size_t peak = 0;
    std::size_t limit = 0;
};

// expat's allocator has no user pointer: the stream being created or fed sets this, and each
// block remembers its counter so that frees and reallocations need none.
thread_local MemoryCounter* t_counter = nullptr;

struct alignas(16) BlockHeader {
    std::size_t size;
    MemoryCounter* counter;
};

struct CounterScope {
    explicit CounterScope(MemoryCounter* counter) : previous(t_counter) { t_counter = counter; }
    ~CounterScope() { t_counter = previous; }
    MemoryCounter* previous;
};

void* CountedMalloc(std::size_t size) {
    MemoryCounter* counter = t_counter;
    if (!counter || size > counter->limit - std::min(counter->limit, counter->current)) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!header) return nullptr;
    header->size = size;
    header->counter = counter;
    counter->current += size;
    counter->peak = std::max(counter->peak, counter->current);
    return header + 1;
}

void CountedFree(void* block) {
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    header->counter->current -= header->size;
    std::free(header);
}

void* CountedRealloc(void* block, std::size_t size) {
    if (!block) return CountedMalloc(size);
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    MemoryCounter* counter = header->counter;
    const std::size_t old = header->size;
    if (size > old && size - old > counter->limit - std::min(counter->limit, counter->current)) return nullptr;
    auto* moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + size));
    if (!moved) return nullptr;
    moved->size = size;
    counter->current = counter->current - old + size;
    counter->peak = std::max(counter->peak, counter->current);
    return moved + 1;
}

const XML_Memory_Handling_Suite kCountedMemory = {CountedMalloc, CountedRealloc, CountedFree};

std::string_view LocalName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

}  // namespace

struct KXmlPartStream::State {
    std::string part;
    Handler* handler = nullptr;
    XmlStreamBudget budget;
    zip_file_t* file = nullptr;
    XML_Parser parser = nullptr;
    MemoryCounter memory;
    std::uint64_t declared = 0;
    std::uint64_t inflated = 0;
    bool preferScanner = false;
    // Set with the first chunk: the scanner when preferred and the part is UTF-8, else expat.
    std::unique_ptr<KXmlScanner> scanner;
    // What a handler threw (or the refusal of a document type), rethrown once expat returns:
    // exceptions must not unwind through the parser's C frames.
    std::exception_ptr thrown;
    bool finished = false;

    ~State() { Release(); }

    void Release() {
        scanner.reset();
        if (parser) XML_ParserFree(parser);
        parser = nullptr;
        if (file) zip_fclose(file);
        file = nullptr;
    }

    template <class F>
    static void Guarded(void* data, F&& call) {
        auto* state = static_cast<State*>(data);
        if (state->thrown) return;
        try {
            call(*state->handler);
        } catch (...) {
            state->thrown = std::current_exception();
            XML_StopParser(state->parser, XML_FALSE);
        }
    }

    static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        Guarded(data, [&](Handler& handler) { handler.StartElement(LocalName(name), attributes); });
    }
    static void OnEnd(void* data, const XML_Char* name) {
        Guarded(data, [&](Handler& handler) { handler.EndElement(LocalName(name)); });
    }
    static void OnText(void* data, const XML_Char* text, int length) {
        Guarded(data, [&](Handler& handler) { handler.Text(std::string_view(text, static_cast<std::size_t>(length))); });
    }
    // A document type could declare entities that expand without bound, or point outside.
    static void Refuse(State& state) {
        if (state.thrown) return;
        state.thrown = std::make_exception_ptr(
            WorkbookError(state.part, "document type declarations (DOCTYPE) are not accepted"));
        XML_StopParser(state.parser, XML_FALSE);
    }
    static void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        Refuse(*static_cast<State*>(data));
    }
    static void OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                         const XML_Char*, const XML_Char*) {
        Refuse(*static_cast<State*>(data));
    }
};

KXmlPartStream::KXmlPartStream(std::unique_ptr<State> state, std::string part)
    : _state(std::move(state)), _part(std::move(part)) {}

KXmlPartStream::~KXmlPartStream() = default;

std::unique_ptr<KXmlPartStream> KXmlPartStream::Open(zip* archive, const std::string& part, Handler& handler,
                                                     const XmlStreamBudget& budget, bool preferScanner) {
    zip_int64_t index = zip_name_locate(archive, part.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return nullptr;
    auto state = std::make_unique<State>();
    state->part = part;
    state->handler = &handler;
    state->budget = budget;
    state->preferScanner = preferScanner;
    state->memory.limit = budget.maxParserBytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat);
    state->declared = stat.size;
    state->file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!state->file) throw WorkbookError(part, std::string("cannot open the entry (") + zip_strerror(archive) + ")");
    return std::unique_ptr<KXmlPartStream>(new KXmlPartStream(std::move(state), part));
}

void KXmlPartStream::Fail(const std::string& message) {
    _state->finished = true;
    _state->Release();
    throw WorkbookError(_part, message);
}

std::size_t KXmlPartStream::ReadChunk(char* into) {
    State& s = *_state;
    zip_int64_t n = zip_fread(s.file, into, kChunkBytes);
    if (n < 0) Fail(std::string("cannot inflate the entry (") + zip_file_strerror(s.file) + ")");
    const auto got = static_cast<std::uint64_t>(n);
    s.inflated += got;
    *s.budget.bytesRead += got;
    if (*s.budget.bytesRead > s.budget.maxTotalBytes)
        Fail("inflating goes past the limit of " + std::to_string(s.budget.maxTotalBytes) + " uncompressed bytes");
    if (s.inflated > s.declared) Fail("the entry inflates to more than its declared " + std::to_string(s.declared) + " bytes");
    if (n == 0 && s.inflated < s.declared)
        Fail("the entry is cut short: " + std::to_string(s.inflated) + " of " + std::to_string(s.declared) + " bytes");
    return static_cast<std::size_t>(n);
}

void KXmlPartStream::FailTooLong() {
    Fail("the XML parser would need more than " + std::to_string(_state->budget.maxParserBytes) +
         " bytes here (one tag or attribute is too long)");
}

bool KXmlPartStream::Pump() {
    State& s = *_state;
    if (s.finished) return false;
    CounterScope scope(&s.memory);
    std::size_t n = 0;
    if (!s.scanner && !s.parser) {
        // The first chunk says which parser reads the part.
        std::string first(kChunkBytes, '\0');
        n = ReadChunk(first.data());
        if (s.preferScanner && KXmlScanner::Accepts(std::string_view(first.data(), n))) {
            s.scanner = std::make_unique<KXmlScanner>(*s.handler, s.budget.maxParserBytes);
            std::memcpy(s.scanner->Reserve(n), first.data(), n);
        } else {
            s.parser = XML_ParserCreate_MM(nullptr, &kCountedMemory, nullptr);
            if (!s.parser) Fail("cannot start the XML parser");
            XML_SetUserData(s.parser, &s);
            XML_SetElementHandler(s.parser, State::OnStart, State::OnEnd);
            XML_SetCharacterDataHandler(s.parser, State::OnText);
            XML_SetStartDoctypeDeclHandler(s.parser, State::OnDoctype);
            XML_SetEntityDeclHandler(s.parser, State::OnEntity);
            XML_SetParamEntityParsing(s.parser, XML_PARAM_ENTITY_PARSING_NEVER);
            void* buffer = XML_GetBuffer(s.parser, kChunkBytes);
            if (!buffer) FailTooLong();
            std::memcpy(buffer, first.data(), n);
        }
    } else if (s.scanner) {
        char* buffer = nullptr;
        try {
            buffer = s.scanner->Reserve(kChunkBytes);
        } catch (const XmlTokenTooLongError&) {
            FailTooLong();
        }
        n = ReadChunk(buffer);
    } else {
        void* buffer = XML_GetBuffer(s.parser, kChunkBytes);
        if (!buffer) FailTooLong();
        n = ReadChunk(static_cast<char*>(buffer));
    }
    const bool last = n == 0;

    if (s.scanner) {
        try {
            s.scanner->Feed(n, last);
        } catch (const XmlSyntaxError& e) {
            Fail("malformed XML at byte " + std::to_string(e.Offset()) + ": " + e.what());
        } catch (const XmlDoctypeError&) {
            Fail("document type declarations (DOCTYPE) are not accepted");
        } catch (...) {
            s.finished = true;
            s.Release();
            throw;
        }
        _scannerPeak = s.scanner->PeakBytes();
    } else {
        const XML_Status status = XML_ParseBuffer(s.parser, static_cast<int>(n), last ? XML_TRUE : XML_FALSE);
        if (s.thrown) {
            std::exception_ptr thrown = s.thrown;
            s.finished = true;
            s.Release();
            std::rethrow_exception(thrown);
        }
        if (status != XML_STATUS_OK) {
            const XML_Error code = XML_GetErrorCode(s.parser);
            if (code == XML_ERROR_NO_MEMORY) FailTooLong();
            Fail("malformed XML at byte " + std::to_string(XML_GetCurrentByteIndex(s.parser)) + ": " +
                 XML_ErrorString(code));
        }
    }
    if (last) {
        s.finished = true;
        s.Release();
        return false;
    }
    return true;
}

std::uint64_t KXmlPartStream::DeclaredBytes() const { return _state->declared; }

std::size_t KXmlPartStream::ParserPeakBytes() const { return std::max(_state->memory.peak, _scannerPeak); }

}  // namespace Kvo
