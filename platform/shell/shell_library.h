#pragma once
// Stand-ins of the host's shell-interface library (library index 2) and special-functions library
// (library index 3): their command tables in the host's command entry convention.
#include <cstddef>
#include <string>
#include <vector>

#include "program_host.h"

namespace shell_standin {

constexpr int kShellCommandCount = 7;
constexpr int kShellExecuteCommand = 6;  // operation code, file, then three optional arguments
constexpr int kShowInFileManager = 4;

// The shell library's commands; only command 6 acts. Operation 4 on a file is recorded as a request
// to show that file in the file manager: the stand-in never opens or runs anything.
const program_host::CommandEntry* ShellCommands();
// Files that command 6 was asked to show, in order.
std::vector<std::string> ShownFiles();

constexpr int kSpecialCommandCount = 1;
constexpr int kByteArrayDataAddress = 0;  // the address of a byte set's first data byte
const program_host::CommandEntry* SpecialCommands();

// Registers both libraries with the host under their indexes.
void RegisterHostLibraries();

}  // namespace shell_standin
