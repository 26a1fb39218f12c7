// The verbs of the tamarisk-school program: import-roster, add-guest, set-hours, add-teacher,
// assign-class and serve.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Engine {
class Settings;
}

namespace School {

class SchoolCommand {
public:
    // Exit codes: 0 done; 1 done with rows skipped (import-roster); 2 bad arguments or a
    // failure (the message says which). `serve` returns when SIGINT or SIGTERM arrives.
    // `in` gives add-teacher its password (one line), so that it never shows in a process list.
    static int Run(const std::vector<std::string>& args, const Engine::Settings& settings, std::istream& in,
                   std::ostream& out, std::ostream& err);
    static std::string Usage();
};

}  // namespace School
