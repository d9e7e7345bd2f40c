/*
 * Shares one job among several threads and waits for them all: Run publishes the job under the
 * mutex and raises generation_, each Loop thread calls it with its own index, and the last one to
 * finish wakes Run.
 */
#include "server/HostWorkers.h"

namespace gh::server {

HostWorkers::HostWorkers(std::size_t count) : count_(count == 0 ? 1 : count) {
  threads_.reserve(count_ - 1);
  for (std::size_t i = 1; i < count_; ++i) threads_.emplace_back([this, i] { Loop(i); });
}

HostWorkers::~HostWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void HostWorkers::Run(const std::function<void(std::size_t)>& job) {
  if (threads_.empty()) {
    job(0);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    job_ = &job;
    pending_ = threads_.size();
    ++generation_;
  }
  start_.notify_all();
  job(0);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return pending_ == 0; });
  job_ = nullptr;
}

void HostWorkers::Loop(std::size_t index) {
  std::size_t seen = 0;
  for (;;) {
    const std::function<void(std::size_t)>* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      // Comparing generation_ with the last one seen keeps a worker from missing a run raised
      // before it waits, and from taking the same run twice.
      start_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      job = job_;
    }
    (*job)(index);
    bool last = false;
    {
      const std::lock_guard lock(mutex_);
      last = --pending_ == 0;
    }
    if (last) done_.notify_one();
  }
}

}  // namespace gh::server
