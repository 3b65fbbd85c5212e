#include "frame/dynamic_call.h"

uint32_t DynamicCall::InvokeFunction(const void* function) {
  const uint32_t* arguments = arguments_.data();
  uint32_t count = static_cast<uint32_t>(arguments_.size());
  uint32_t result;
  // The stack pointer is saved before the pushes and restored after the call,
  // which removes the arguments in either convention: a callee that removed its
  // own leaves nothing to remove, and a caller-removes callee leaves them all.
  asm volatile(
      "mov %%esp, %%esi\n\t"
      "test %%ecx, %%ecx\n\t"
      "jz 2f\n"
      "1:\n\t"
      "pushl -4(%%edx,%%ecx,4)\n\t"
      "dec %%ecx\n\t"
      "jnz 1b\n"
      "2:\n\t"
      "call *%%edi\n\t"
      "mov %%esi, %%esp\n\t"
      : "=a"(result), "+c"(count), "+d"(arguments)
      : "D"(function)
      : "esi", "memory", "cc");
  if (!keep_) arguments_.clear();
  return result;
}
