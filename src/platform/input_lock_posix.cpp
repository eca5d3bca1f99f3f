// The held-codes lock of input_lock.h for the native build: a std::mutex.
#include <mutex>

#include "platform/input_lock.h"

static std::mutex inputMutex;

bool initInputLock() { return true; }
void deleteInputLock() {}
void lockInput() { inputMutex.lock(); }
void unlockInput() { inputMutex.unlock(); }
