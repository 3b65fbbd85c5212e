/*
 * Supplies two small command tables that the host calls by position, and registers them under
 * library indexes 2 and 3. Arguments and results travel as 32-bit values inside ArgumentValue
 * records. The shell command adds file names to a list shared under a mutex, which ShownFiles
 * hands out as a copy; the special command just computes an address.
 */
#include "shell_library.h"

#include <windows.h>

#include <cstring>
#include <mutex>

namespace shell_standin {
namespace {
using program_host::CommandEntry;

std::mutex g_mutex;
std::vector<std::string> g_shown;

uint32_t Value32(const ArgumentValue& arg) {
  uint32_t value;
  memcpy(&value, arg.value, sizeof value);
  return value;
}

const char* TextArg(const ArgumentValue& arg) { return reinterpret_cast<const char*>(Value32(arg)); }

void StoreValue32(ArgumentValue* result, uint32_t value) {
  if (result) memcpy(result->value, &value, sizeof value);
}

// Fills positions 0 to 5 so that the acting command sits at index 6; the result stays as the
// caller set it.
void __cdecl Unused(ArgumentValue*, int32_t, ArgumentValue*) {}

void __cdecl ShellExecuteCommand(ArgumentValue* result, int32_t count, ArgumentValue* args) {
  // The count is tested first, because args[0] and args[1] exist only from two arguments on. A
  // refused call leaves the result untouched.
  if (count < 2 || static_cast<int32_t>(Value32(args[0])) != kShowInFileManager || !TextArg(args[1])) return;
  std::lock_guard<std::mutex> hold(g_mutex);
  // Stores a copy of the text, so the caller's argument may be freed after the call.
  g_shown.push_back(TextArg(args[1]));
  OutputDebugStringA(("shell: show in file manager " + g_shown.back()).c_str());
  StoreValue32(result, 1);
}

// A byte set is {int 1, int length, bytes}: its data start 8 bytes in.
void __cdecl ByteArrayDataAddress(ArgumentValue* result, int32_t count, ArgumentValue* args) {
  // Address 0 stays 0 instead of becoming 8; a block at 0x1000 gives 0x1008.
  const uint32_t block = count > 0 ? Value32(args[0]) : 0;
  StoreValue32(result, block ? block + 8 : 0);
}

const CommandEntry kShell[kShellCommandCount] = {Unused, Unused, Unused, Unused, Unused, Unused, ShellExecuteCommand};
const CommandEntry kSpecial[kSpecialCommandCount] = {ByteArrayDataAddress};
}  // namespace

const CommandEntry* ShellCommands() { return kShell; }
const CommandEntry* SpecialCommands() { return kSpecial; }

std::vector<std::string> ShownFiles() {
  std::lock_guard<std::mutex> hold(g_mutex);
  // The copy is made under the lock, so the caller can walk it while commands add more.
  return g_shown;
}

void RegisterHostLibraries() {
  program_host::RegisterBuiltInLibrary(2, kShell, kShellCommandCount);
  program_host::RegisterBuiltInLibrary(3, kSpecial, kSpecialCommandCount);
}

}  // namespace shell_standin
