#include "framework/util/KUtilProcess.h"

#include "framework/base/KLogger.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace Kvo::KUtil {

namespace {

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The program file's name of a live process (zombies have ended already), or empty.
std::string ProgramOf(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z') return {};
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (!error) return exe.filename().string();
    // Another user's process hides its program file: its short name is all there is.
    const auto open = text.find('(');
    return open == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

}  // namespace

std::vector<int> ProcessesNamed(const std::string& program_name) {
    std::vector<int> found;
    const int self = static_cast<int>(::getpid());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const int pid = std::stoi(name);
        if (pid == self) continue;
        const std::string program = ProgramOf(pid);
        // The kernel's short name is cut at 15 characters.
        if (program == program_name || (program.size() == 15 && program_name.starts_with(program))) found.push_back(pid);
    }
    return found;
}

std::optional<int> ExecuteProcess(const std::string& path, const std::string& program_name, bool check_duplicate_run,
                                  const std::vector<std::string>& arguments, int /*window_style*/) {
    if (check_duplicate_run && IsRunningProcess(program_name, false)) return std::nullopt;
    if (!IsPlainFileName(program_name)) {
        KLogger::WriteError("[KUtil] ExecuteProcess: \"{0}\" is no plain program name; nothing was started", program_name);
        return std::nullopt;
    }
    const std::string program = (fs::path(path) / program_name).string();
    if (::access(program.c_str(), X_OK) != 0 || !fs::is_regular_file(program)) {
        KLogger::WriteError("[KUtil] ExecuteProcess: {0} is no executable file; nothing was started", program);
        return std::nullopt;
    }
    std::vector<std::string> argv_text{program_name};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, path.c_str());
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        KLogger::WriteError("[KUtil] ExecuteProcess: {0} could not be started: {1}", program, std::strerror(failed));
        return std::nullopt;
    }
    return static_cast<int>(pid);
}

bool IsRunningProcess(const std::string& program_name, bool duplicate_running) {
    const std::vector<int> running = ProcessesNamed(program_name);
    if (running.empty()) return false;
    if (duplicate_running) return true;
    for (int pid : running) ::kill(pid, SIGKILL);
    return false;
}

bool IsRunningProcess(int processId) {
    if (processId <= 0) return false;
    if (::kill(processId, 0) != 0 && errno != EPERM) return false;
    // An ended child that nobody has waited for yet is no running process.
    std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

void KillProcess(const std::string& program_name) {
    for (int pid : ProcessesNamed(program_name)) ::kill(pid, SIGKILL);
}

}  // namespace Kvo::KUtil
