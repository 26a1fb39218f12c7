// Processes of KUtil on the desktop: start a program from a folder with an argument list
// (no shell: arguments reach the program as they are, nothing is interpreted), find running
// processes by program name and end them. Desktop window search is not offered here: the
// desktop this runs on has no window functions to ask (see WindowHandleByProcessID).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kvo::KUtil {

// Left, Top, Right, Bottom, as the desktop's window rectangle lays them out.
struct WinRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

// Starts path/program_name with `path` as its working folder and the arguments as given,
// and returns its process id; none when check_duplicate_run finds it running already, or
// when the name is no plain file name (a '/', "." or ".."), or the file is no executable
// (with an error line). window_style is kept for callers; this desktop has no window styles.
std::optional<int> ExecuteProcess(const std::string& path, const std::string& program_name, bool check_duplicate_run,
                                  const std::vector<std::string>& arguments, int window_style);

// Processes of that program name (not this one): none -> false; duplicate_running -> true;
// otherwise they are all ended and the answer is false.
bool IsRunningProcess(const std::string& program_name, bool duplicate_running);
bool IsRunningProcess(int processId);
// Ends every process of that name that this user may end (never this process).
void KillProcess(const std::string& program_name);

// The ids of the live processes whose program is named so (the program file's name).
std::vector<int> ProcessesNamed(const std::string& program_name);

// 0: no window of that process can be found on this desktop.
std::intptr_t WindowHandleByProcessID(int pid);
std::intptr_t GetWinHandle(int pid);

}  // namespace Kvo::KUtil
