// The held-codes lock of input_lock.h for the native build: a recursive mutex, as the
// Windows critical section is (the pad poller applies a poll's records under one hold).
#include <mutex>

#include "platform/input_lock.h"

static std::recursive_mutex inputMutex;

bool initInputLock() { return true; }
void deleteInputLock() {}
void lockInput() { inputMutex.lock(); }
void unlockInput() { inputMutex.unlock(); }
