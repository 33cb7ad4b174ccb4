// A mutex taken by trying it in a loop instead of sleeping on it, for short
// sections that several threads enter often: a thread asleep on a mutex makes
// its unlocking a system call (a wake-up) for whoever holds it.
#pragma once

#include <mutex>
#include <thread>

namespace vandrel {

class SpinningLock {
 public:
  explicit SpinningLock(std::mutex& m) : m_(m) {
    for (int tries = 0; !m_.try_lock(); ++tries)
      if (tries >= 16) std::this_thread::yield();
  }
  ~SpinningLock() { m_.unlock(); }
  SpinningLock(const SpinningLock&) = delete;
  SpinningLock& operator=(const SpinningLock&) = delete;

 private:
  std::mutex& m_;
};

}  // namespace vandrel
