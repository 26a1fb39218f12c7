// tamarisk-school: the school service the game signs in against (rosters, guest, hours, teachers, serve).
#include <iostream>
#include <string>
#include <vector>

#include "engine/base/Settings.h"
#include "services/school/SchoolCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return School::SchoolCommand::Run(args, Engine::Settings::Global(), std::cin, std::cout, std::cerr);
}
