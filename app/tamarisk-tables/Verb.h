// The verbs of tamarisk-tables: each lives in its own source file and registers
// itself with a static TablesVerb object.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace Tables {

// A verb gets its arguments after the verb name and returns the process exit code.
// It reports failures as one line on standard error: "tamarisk-tables: FILE: what, where".
using VerbFunction = std::function<int(const std::vector<std::string>& args)>;

struct TablesVerb {
    TablesVerb(std::string name, std::string usage, VerbFunction run);
};

struct VerbEntry {
    std::string name;
    std::string usage;
    VerbFunction run;
};

const std::vector<VerbEntry>& AllVerbs();

// The one line for a failure on a file, in our words: the typed errors of the readers say
// what and where themselves; a failed allocation or a fault of the standard library (whose
// text names only its own function) says that the file could not be read and why.
void ReportFailure(const std::string& file, const std::exception& error);

}  // namespace Tables
