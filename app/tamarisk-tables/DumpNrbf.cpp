// tamarisk-tables dump-nrbf FILE: prints any NRBF stream as one JSON document,
// straight from its records.
#include "Verb.h"

#include "framework/data/KSerializationError.h"
#include "framework/data/nrbf/Decoder.h"
#include "framework/data/nrbf/JsonDump.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

int DumpNrbf(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tamarisk-tables dump-nrbf FILE\n");
        return 1;
    }
    const std::string& path = args[0];
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "tamarisk-tables: %s: cannot open the file\n", path.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    try {
        const auto stream = Kvo::Nrbf::Decode(bytes);
        std::cout << Kvo::Nrbf::ToJson(stream).dump(2) << '\n';
    } catch (const Kvo::SerializationError& e) {
        std::fprintf(stderr, "tamarisk-tables: %s: %s\n", path.c_str(), e.what());
        return 1;
    }
    return 0;
}

const Tables::TablesVerb registration("dump-nrbf", "dump-nrbf FILE      print an NRBF stream as JSON", DumpNrbf);

}  // namespace
