// The lock that guards the list of held input codes between the hooks and the render thread;
// input_lock_win32.cpp and input_lock_posix.cpp implement it. A thread that holds it may take
// it again.
#pragma once

// False when the lock cannot be created.
bool initInputLock();
void deleteInputLock();
void lockInput();
void unlockInput();

struct InputLockGuard {
  InputLockGuard() { lockInput(); }
  ~InputLockGuard() { unlockInput(); }
  InputLockGuard(const InputLockGuard&) = delete;
  InputLockGuard& operator=(const InputLockGuard&) = delete;
};
