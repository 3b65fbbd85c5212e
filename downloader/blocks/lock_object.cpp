/*
 * Ties a Windows critical section to the lifetime of one object and passes locking calls on to it.
 */
#include "blocks/lock_object.h"

LockObject::LockObject() { InitializeCriticalSection(&section_); }

LockObject::LockObject(DWORD spinCount) {
  if (!InitializeCriticalSectionAndSpinCount(&section_, spinCount)) InitializeCriticalSection(&section_);
}

// No thread may still own the section here.
LockObject::~LockObject() { DeleteCriticalSection(&section_); }

void LockObject::Enter() { EnterCriticalSection(&section_); }

void LockObject::Leave() { LeaveCriticalSection(&section_); }

bool LockObject::TryEnter() { return TryEnterCriticalSection(&section_) != FALSE; }
