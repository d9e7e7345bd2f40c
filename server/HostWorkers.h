// Runs one job per ENet host at once: the calling thread takes host 0 and a thread of its
// own waits for each other host. Each host's socket work (reading, and the kernel's send
// path that dominates the server's time) then uses a core of its own, while everything the
// rooms share stays on the calling thread, between two runs.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gh::server {

class HostWorkers {
 public:
  // `count` jobs per run; count - 1 threads (none for a single host).
  explicit HostWorkers(std::size_t count);
  ~HostWorkers();
  HostWorkers(const HostWorkers&) = delete;
  HostWorkers& operator=(const HostWorkers&) = delete;

  std::size_t Count() const { return count_; }
  // Calls job(i) for every i below Count(), each on its own thread, and returns when all
  // have finished. Jobs must touch only what belongs to their index.
  void Run(const std::function<void(std::size_t)>& job);

 private:
  void Loop(std::size_t index);

  std::size_t count_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  const std::function<void(std::size_t)>* job_ = nullptr;
  std::size_t generation_ = 0;
  std::size_t pending_ = 0;
  bool stop_ = false;
};

}  // namespace gh::server
