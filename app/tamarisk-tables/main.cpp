// tamarisk-tables: bakes and inspects the game's data tables.
#include "Verb.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Tables {

static std::vector<VerbEntry>& Registry() {
    static std::vector<VerbEntry> verbs;
    return verbs;
}

TablesVerb::TablesVerb(std::string name, std::string usage, VerbFunction run) {
    Registry().push_back({std::move(name), std::move(usage), std::move(run)});
}

const std::vector<VerbEntry>& AllVerbs() { return Registry(); }

void ReportFailure(const std::string& file, const std::exception& error) {
    std::string what;
    if (dynamic_cast<const std::bad_alloc*>(&error)) {
        what = "there is not enough memory to read it";
    } else if (dynamic_cast<const std::logic_error*>(&error)) {
        what = std::string("it could not be read (an internal fault of the reader: ") + error.what() +
               "); please report it with the file";
    } else {
        what = error.what();
    }
    std::fprintf(stderr, "tamarisk-tables: %s: %s\n", file.c_str(), what.c_str());
}

}  // namespace Tables

static void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: tamarisk-tables VERB ARGS...\n");
    for (const auto& verb : Tables::AllVerbs()) std::fprintf(out, "  %s\n", verb.usage.c_str());
}

int main(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    std::string_view name = argv[1];
    for (const auto& verb : Tables::AllVerbs()) {
        if (verb.name == name) {
            std::vector<std::string> args(argv + 2, argv + argc);
            try {
                return verb.run(args);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "tamarisk-tables: %s\n", e.what());
                return 1;
            }
        }
    }
    std::fprintf(stderr, "tamarisk-tables: unknown verb '%.*s'\n", static_cast<int>(name.size()), name.data());
    PrintUsage(stderr);
    return 1;
}
