#include "blocks/guarded_copy.h"

#include <windows.h>

// The copy is one `rep movsb`, so the handler below knows the one instruction whose faults it ends:
// it sets the count still to copy to 0 and eax, the result, to 1; run again, the instruction stops at
// once and the function returns 1. cdecl; the direction flag is clear on entry.
extern "C" DWORD __cdecl GuardedRepMovsb(void* target, const void* source, size_t size);
extern "C" char GuardedRepMovsbInstruction[];
asm(".text\n"
    ".globl _GuardedRepMovsb\n"
    "_GuardedRepMovsb:\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 12(%esp), %edi\n"
    "  movl 16(%esp), %esi\n"
    "  movl 20(%esp), %ecx\n"
    "  xorl %eax, %eax\n"
    ".globl _GuardedRepMovsbInstruction\n"
    "_GuardedRepMovsbInstruction:\n"
    "  rep movsb\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  ret\n");

namespace {

// Windows reports a page that the file system cannot give as an in-page error; Wine reports it as an
// access violation. Either, raised by the guarded instruction, ends the copy; every other exception
// goes on to the handlers after this one.
LONG CALLBACK EndFaultedCopy(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  CONTEXT* context = exception->ContextRecord;
  if ((code != EXCEPTION_IN_PAGE_ERROR && code != EXCEPTION_ACCESS_VIOLATION) ||
      context->Eip != reinterpret_cast<DWORD>(GuardedRepMovsbInstruction))
    return EXCEPTION_CONTINUE_SEARCH;
  context->Ecx = 0;
  context->Eax = 1;
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

bool GuardedCopy(void* target, const void* source, size_t size) {
  // Registered once and kept: a copy may run on any thread until the process ends.
  static const PVOID handler = AddVectoredExceptionHandler(1, EndFaultedCopy);
  return handler && GuardedRepMovsb(target, source, size) == 0;
}
