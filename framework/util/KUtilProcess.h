// Processes of KUtil on the desktop: start a program from a folder with an argument list
// (no shell: arguments reach the program as they are, nothing is interpreted), find running
// processes by program name and end them. Their windows are found in KUtilWindow.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kvo::KUtil {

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

}  // namespace Kvo::KUtil
