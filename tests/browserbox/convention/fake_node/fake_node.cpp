// A tiny module named node.dll for the binding tests: a few engine functions
// with recognisable answers, and deliberately not wkeGC.
#include <cstdint>

extern "C" {
unsigned int __cdecl wkeGetVersion() { return 0x00012345; }
int64_t __cdecl jsUndefined() { return 0x1122334455667788LL; }
// The low byte says true; the rest of the register is noise the caller must ignore.
uint32_t __cdecl wkeIsInitialize() { return 0xABCDEF01u; }
uint32_t __cdecl jsIsNumber(int64_t) { return 0x12345600u; }
void __cdecl wkeFinalize() {}
// A double or float argument taken as the stack words it arrived in.
uint64_t __cdecl jsDouble(uint64_t bits) { return bits; }
uint64_t __cdecl jsFloat(uint32_t bits) { return bits; }
}
