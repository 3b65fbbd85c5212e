#include <windows.h>

extern "C" void* GetNewInf() { return nullptr; }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
