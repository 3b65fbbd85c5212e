#include "blocks/guarded_copy.h"

#include <windows.h>

// The copy is one `rep movsb`, so the handler below knows the one instruction whose faults it ends:
// it fills the fault record that edx holds, sets the count still to copy to 0 and eax, the result, to
// 1; run again, the instruction stops at once and the function returns 1. cdecl; the direction flag is
// clear on entry.
extern "C" DWORD __cdecl GuardedRepMovsb(void* target, const void* source, size_t size, CopyFault* fault);
extern "C" char GuardedRepMovsbInstruction[];
asm(".text\n"
    ".globl _GuardedRepMovsb\n"
    "_GuardedRepMovsb:\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 12(%esp), %edi\n"
    "  movl 16(%esp), %esi\n"
    "  movl 20(%esp), %ecx\n"
    "  movl 24(%esp), %edx\n"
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
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  const DWORD code = record.ExceptionCode;
  CONTEXT* context = exception->ContextRecord;
  if ((code != EXCEPTION_IN_PAGE_ERROR && code != EXCEPTION_ACCESS_VIOLATION) ||
      context->Eip != reinterpret_cast<DWORD>(GuardedRepMovsbInstruction))
    return EXCEPTION_CONTINUE_SEARCH;
  CopyFault& fault = *reinterpret_cast<CopyFault*>(context->Edx);
  fault.address = reinterpret_cast<const void*>(record.ExceptionInformation[1]);
  fault.status = code == EXCEPTION_IN_PAGE_ERROR && record.NumberParameters >= 3
                     ? static_cast<LONG>(record.ExceptionInformation[2])
                     : 0;
  context->Ecx = 0;
  context->Eax = 1;
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

bool GuardedCopy(void* target, const void* source, size_t size, CopyFault& fault) {
  // Registered once and kept: a copy may run on any thread until the process ends.
  static const PVOID handler = AddVectoredExceptionHandler(1, EndFaultedCopy);
  return handler && GuardedRepMovsb(target, source, size, &fault) == 0;
}
