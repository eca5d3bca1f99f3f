// The held-codes lock of input_lock.h on Windows: a critical section.
#include <windows.h>

#include "platform/input_lock.h"

static CRITICAL_SECTION inputLock;

// Spins briefly before sleeping: the other side only ever holds it for a short list walk.
bool initInputLock() { return InitializeCriticalSectionAndSpinCount(&inputLock, 1024) != 0; }
void deleteInputLock() { DeleteCriticalSection(&inputLock); }
void lockInput() { EnterCriticalSection(&inputLock); }
void unlockInput() { LeaveCriticalSection(&inputLock); }
