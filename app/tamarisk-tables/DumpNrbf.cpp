// tamarisk-tables dump-nrbf FILE [--max-memory MIB]: prints any NRBF stream as one JSON
// document, straight from its records, written out as it is walked.
#include "Verb.h"

#include "framework/data/nrbf/Decoder.h"
#include "framework/data/nrbf/JsonDump.h"
#include "framework/data/serialization/KSerialization.h"
#include "framework/data/serialization/KSerializationError.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: tamarisk-tables dump-nrbf FILE [--max-memory MIB]\n";

int DumpNrbf(const std::vector<std::string>& args) {
    std::string path;
    Kvo::Nrbf::DecodeLimits limits;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--max-memory" && i + 1 < args.size()) {
            const std::string& text = args[++i];
            std::size_t mebibytes = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mebibytes);
            if (error != std::errc() || end != text.data() + text.size() || mebibytes == 0 ||
                mebibytes > (std::size_t(1) << 20)) {
                std::fprintf(stderr, "tamarisk-tables: --max-memory wants a number of MiB from 1 to 1048576\n");
                return 1;
            }
            limits.maxTotalBytes = mebibytes << 20;
        } else if (path.empty()) {
            path = args[i];
        } else {
            path.clear();
            break;
        }
    }
    if (path.empty()) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "tamarisk-tables: %s: cannot open the file\n", path.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    try {
        // Classes written without member types are read with the program's own classes.
        const Kvo::KBinaryFormatter& binder = Kvo::KSerialization::GetBinaryFormatter();
        const auto stream = Kvo::Nrbf::Decode(bytes, limits, [&binder](const Kvo::Nrbf::ClassLayout& layout) {
            return binder.MemberTypesOf(layout);
        });
        Kvo::Nrbf::WriteJson(stream, std::cout);
        std::cout << '\n';
    } catch (const std::exception& e) {
        Tables::ReportFailure(path, e);
        return 1;
    }
    return std::cout.good() ? 0 : 1;
}

const Tables::TablesVerb registration("dump-nrbf",
                                      "dump-nrbf FILE [--max-memory MIB]  print an NRBF stream as JSON (the decoder "
                                      "may take 4 MiB and 32 bytes a byte of input unless told otherwise)",
                                      DumpNrbf);

}  // namespace
