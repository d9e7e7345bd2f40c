// Server load on loopback: rooms of 10 clients, each sending 10 states a second. The
// server runs in a process of its own and the clients in worker processes; the parent
// measures the server's CPU per wall second (getrusage in the server process), and the
// workers measure delivery latency from sender to every other member and count losses.
// GH_BENCH_TICK_HZ overrides the server's tick rate (default 25 Hz) and GH_BENCH_HOSTS its
// least number of hosts (default: as many as the clients need) to compare settings.
// Each worker drives at most kRoomsPerWorker rooms, so the harness itself keeps up at 1,000
// rooms (10,000 client sockets: the file limit is raised to its hard maximum first);
// past one ENet host's 4,095 clients the server spreads them over several hosts on its one
// port (2,500 clients each), each read and sent on a thread of its own. harness_cpu_% and
// busiest_worker_% are the workers' own CPU: the harness sets the pace only when a worker
// nears 100%. datagrams/s is what the server's sockets send.
#include <benchmark/benchmark.h>

#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/NetworkService.h"
#include "server/Server.h"

namespace {

using Clock = std::chrono::steady_clock;
using gh::NetworkService;

constexpr int kPlayersPerRoom = 10;
constexpr int kStatesPerSecond = 10;
constexpr int kRoomsPerWorker = 50;
constexpr auto kMeasure = std::chrono::seconds(10);
constexpr auto kDrain = std::chrono::milliseconds(500);
constexpr auto kSetupLimit = std::chrono::seconds(120);
constexpr std::size_t kPayloadBytes = 64;  // about a car's motion state
constexpr int kBucketsPerMs = 10;
constexpr int kBuckets = 500 * kBucketsPerMs;  // 0.1 ms buckets up to 500 ms, then overflow
constexpr std::int64_t kHousekeepingNs = 20000000;

std::int64_t CpuUs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

// Times are compared across processes: the parent picks the start and the workers test their
// stamps against it. This relies on the steady clock being one monotonic clock for the whole
// machine, as it is on Linux.
std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// ---------------------------------------------------------------- pipes

template <typename T>
bool WriteAll(int fd, const T& value) {
  // The value travels as its raw bytes. Both ends are forks of one program, so the layout agrees,
  // but T must be trivially copyable and hold no pointers into the sender's memory.
  const char* p = reinterpret_cast<const char*>(&value);
  std::size_t left = sizeof(T);
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Loops because a pipe may hand over a large value, such as the roughly 20 KB WorkerResult, in
// pieces. Returns false on an error or when every write end is closed, which is how the parent
// learns that a child died; value may then be partly filled.
template <typename T>
bool ReadAll(int fd, T& value) {
  char* p = reinterpret_cast<char*>(&value);
  std::size_t left = sizeof(T);
  while (left > 0) {
    const ssize_t n = read(fd, p, left);
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

struct Channel {  // a pair of pipes between the parent and one child
  int toChild[2];
  int toParent[2];
  bool Open() { return pipe(toChild) == 0 && pipe(toParent) == 0; }
  // Each side must close the ends it does not use. While a process still holds a write end itself,
  // its own read on that pipe never sees end of file and would wait forever for a dead peer.
  void KeepChildEnds() {
    close(toChild[1]);
    close(toParent[0]);
  }
  void KeepParentEnds() {
    close(toChild[0]);
    close(toParent[1]);
  }
};

// ---------------------------------------------------------------- server process

struct CpuSample {
  std::int64_t cpuUs = 0;
  std::int64_t wallNs = 0;
  std::uint64_t deliveries = 0;
  std::uint64_t datagrams = 0;
};

// Runs the server on a thread; the main thread answers the parent: 'm' measure, 'q' quit.
[[noreturn]] void ServerMain(Channel ch, int rooms) {
  ch.KeepChildEnds();
  gh::Log::SetLevel(gh::LogLevel::Warning);
  gh::server::Server server;
  gh::server::ServerOptions options;
  options.bind = "127.0.0.1";
  options.port = 0;
  options.maxClients = static_cast<std::size_t>(rooms) * kPlayersPerRoom;  // as a full server
  options.maxRooms = 2000;
  if (const char* hosts = std::getenv("GH_BENCH_HOSTS")) {
    options.hosts = static_cast<std::size_t>(std::atoi(hosts));
  }
  if (const char* tick = std::getenv("GH_BENCH_TICK_HZ")) {
    options.tickRateHz = static_cast<std::uint16_t>(std::atoi(tick));
  }
  if (!server.StartInBackground(options)) _exit(1);
  const std::uint16_t port = server.Port();
  const auto hosts = static_cast<std::uint32_t>(server.HostCount());
  WriteAll(ch.toParent[1], port);
  WriteAll(ch.toParent[1], hosts);
  char command = 0;
  while (ReadAll(ch.toChild[0], command) && command == 'm') {
    CpuSample s;
    s.cpuUs = CpuUs();
    s.wallNs = NowNs();
    const gh::server::ServerStats stats = server.Stats();
    s.deliveries = stats.stateDeliveries;
    s.datagrams = stats.datagramsSent;
    WriteAll(ch.toParent[1], s);
  }
  server.Stop();
  _exit(0);
}

// ---------------------------------------------------------------- worker processes

struct WorkerResult {
  bool ok = false;
  std::uint64_t sent = 0;      // states sent inside the window
  std::uint64_t expected = 0;  // sent times the other members of the room
  std::uint64_t received = 0;  // deliveries of states sent inside the window
  std::int64_t cpuUs = 0;      // the worker's own CPU from the window's start to its end
  std::array<std::uint32_t, kBuckets + 1> latency{};
};

// One per worker, shared by all its clients. Until the start time arrives both ends are 0, an
// empty window, so nothing received during setup is counted.
struct Tally {
  std::int64_t windowStart = 0;
  std::int64_t windowEnd = 0;
  WorkerResult* result = nullptr;
};

// One simulated player: counts what it receives and knows the room's remote objects.
struct LoadClient : gh::NetworkCallbacks {
  NetworkService service;
  Tally* tally = nullptr;
  std::int32_t viewId = 0;
  std::int64_t nextSendNs = 0;
  std::uint32_t sequence = 0;
  int remoteObjects = 0;
  bool joined = false;
  bool failed = false;

  explicit LoadClient(gh::NetworkSettings settings) : service(std::move(settings)) {
    service.SetNickName("Driver");  // rooms take only names a player could type
    service.AddCallbackTarget(this);
  }
  ~LoadClient() override { service.RemoveCallbackTarget(this); }

  void OnJoinedRoom() override { joined = true; }
  void OnJoinRoomFailed(std::int16_t, const std::string&) override { failed = true; }
  void OnCreateRoomFailed(std::int16_t, const std::string&) override { failed = true; }
  // Stays set for good: one lost connection at any time makes the worker's whole result not ok.
  void OnDisconnected(gh::net::DisconnectCause) override { failed = true; }
  void OnNetworkInstantiate(const gh::NetworkObjectRecord&) override { ++remoteObjects; }
  // The sender puts its clock reading in the first 8 bytes. Sender and receiver share a room, and
  // a room lives in a single worker, so the latency is a difference of two readings in one
  // process.
  void OnStateReceived(const gh::NetworkState& state) override {
    if (tally == nullptr || state.payload.size() < sizeof(std::int64_t)) return;
    std::int64_t sentNs = 0;
    std::memcpy(&sentNs, state.payload.data(), sizeof sentNs);
    // The window includes its start and excludes its end. It is tested on the time of sending, so
    // a late arrival still counts during the drain.
    if (sentNs < tally->windowStart || sentNs >= tally->windowEnd) return;
    const double ms = static_cast<double>(NowNs() - sentNs) / 1e6;
    // For example 1.27 ms × 10 = 12.7 goes to bucket 12, and 730 ms is clamped to bucket 5000, the
    // overflow.
    const int bucket = std::clamp(static_cast<int>(ms * kBucketsPerMs), 0, kBuckets);
    ++tally->result->latency[bucket];
    ++tally->result->received;
  }
};

using Clients = std::vector<std::unique_ptr<LoadClient>>;

// Services every client on each pass, not only those being waited for, so none goes unattended
// while others are still joining. The condition is tested after a pass and only before the
// deadline, so a deadline already past gives false even if the condition holds.
bool PumpUntil(Clients& clients, const std::function<bool()>& done, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    for (auto& c : clients) c->service.Service();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool SetUpRooms(Clients& clients, int firstRoom, int rooms) {
  const auto deadline = Clock::now() + kSetupLimit;
  // Connect in batches: thousands of handshakes at once (from all workers) overrun the
  // server's socket, and a client whose handshake is lost gives up instead of retrying.
  constexpr std::size_t kConnectBatch = 50;
  for (std::size_t first = 0; first < clients.size(); first += kConnectBatch) {
    const std::size_t last = std::min(clients.size(), first + kConnectBatch);
    for (std::size_t i = first; i < last; ++i) clients[i]->service.ConnectUsingSettings();
    if (!PumpUntil(
            clients,
            [&] {
              return std::all_of(clients.begin() + first, clients.begin() + last,
                                 [](auto& c) { return c->service.IsConnectedAndReady(); });
            },
            deadline)) {
      return false;
    }
  }
  for (int r = 0; r < rooms; ++r) {
    gh::net::RoomOptions options;
    options.maxPlayers = kPlayersPerRoom;
    clients[r * kPlayersPerRoom]->service.CreateRoom("load " + std::to_string(firstRoom + r),
                                                     options);
  }
  auto allJoined = [&](int seat) {
    for (int r = 0; r < rooms; ++r) {
      if (!clients[r * kPlayersPerRoom + seat]->joined) return false;
    }
    return true;
  };
  if (!PumpUntil(
          clients, [&] { return allJoined(0); }, deadline))
    return false;
  for (int seat = 1; seat < kPlayersPerRoom; ++seat) {
    for (int r = 0; r < rooms; ++r) {
      clients[r * kPlayersPerRoom + seat]->service.JoinRoom("load " +
                                                            std::to_string(firstRoom + r));
    }
  }
  for (int seat = 1; seat < kPlayersPerRoom; ++seat) {
    if (!PumpUntil(
            clients, [&] { return allJoined(seat); }, deadline))
      return false;
  }
  for (auto& c : clients) {
    const auto car = c->service.Instantiate({.templateName = "Car_07", .data = {}});
    if (!car) return false;
    c->viewId = car->viewId;
  }
  return PumpUntil(
      clients,
      [&] {
        return std::all_of(clients.begin(), clients.end(),
                           [](auto& c) { return c->remoteObjects == kPlayersPerRoom - 1; });
      },
      deadline);
}

[[noreturn]] void WorkerMain(Channel ch, std::uint16_t port, int firstRoom, int rooms) {
  ch.KeepChildEnds();
  gh::Log::SetLevel(gh::LogLevel::Warning);
  auto result = std::make_unique<WorkerResult>();
  Tally tally{.result = result.get()};
  Clients clients;
  gh::NetworkSettings settings;
  settings.serverPort = port;
  for (int i = 0; i < rooms * kPlayersPerRoom; ++i) {
    // Held by pointer so the clients keep their addresses while the vector grows.
    clients.push_back(std::make_unique<LoadClient>(settings));
    clients.back()->tally = &tally;
  }
  const bool ready = SetUpRooms(clients, firstRoom, rooms);
  if (!ready) {
    const auto connected = std::count_if(clients.begin(), clients.end(),
                                         [](auto& c) { return c->service.IsConnected(); });
    const auto joined =
        std::count_if(clients.begin(), clients.end(), [](auto& c) { return c->joined; });
    std::fprintf(stderr, "worker for rooms %d..%d: setup failed, %ld connected, %ld in rooms\n",
                 firstRoom, firstRoom + rooms - 1, static_cast<long>(connected),
                 static_cast<long>(joined));
  }
  // Reported on failure too, so the parent has an answer at once. A worker that is not ready then
  // leaves without waiting for a start time.
  WriteAll(ch.toParent[1], ready);
  std::int64_t startNs = 0;
  if (!ready || !ReadAll(ch.toChild[0], startNs)) _exit(1);

  const std::int64_t periodNs = 1000000000LL / kStatesPerSecond;
  const std::int64_t measureNs = std::chrono::nanoseconds(kMeasure).count();
  tally.windowStart = startNs;
  tally.windowEnd = startNs + measureNs;
  // Spread the senders over the period, as real players are.
  for (std::size_t i = 0; i < clients.size(); ++i) {
    clients[i]->nextSendNs =
        startNs + static_cast<std::int64_t>((i * 7919) % 1000) * periodNs / 1000;
  }
  const std::int64_t stopNs = tally.windowEnd + std::chrono::nanoseconds(kDrain).count();
  // Wait on every socket at once and service only the clients with traffic or a state due
  // (and each at least every kHousekeepingNs for ENet's pings): polling all of them each
  // pass would cost the worker more than the server spends on them.
  const int epoll = epoll_create1(0);
  for (std::size_t i = 0; i < clients.size(); ++i) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = i;
    epoll_ctl(epoll, EPOLL_CTL_ADD, clients[i]->service.SocketHandle(), &ev);
  }
  const std::int64_t cpuStart = CpuUs();
  std::vector<epoll_event> events(clients.size());
  std::vector<std::int64_t> lastServiced(clients.size(), NowNs());
  std::size_t housekeeping = 0;
  std::array<std::uint8_t, kPayloadBytes> payload{};
  for (std::int64_t now = NowNs(); now < stopNs; now = NowNs()) {
    std::int64_t nextDue = now + 1000000;
    for (std::size_t i = 0; i < clients.size(); ++i) {
      LoadClient& c = *clients[i];
      if (c.nextSendNs >= tally.windowEnd) continue;
      if (now < c.nextSendNs) {
        nextDue = std::min(nextDue, c.nextSendNs);
        continue;
      }
      // Whatever is stamped inside the window counts, on both ends.
      const std::int64_t stamp = NowNs();
      std::memcpy(payload.data(), &stamp, sizeof stamp);
      std::memcpy(payload.data() + sizeof stamp, &c.sequence, sizeof c.sequence);
      if (stamp < tally.windowEnd && c.service.SendState(c.viewId, payload)) {
        ++c.sequence;
        ++result->sent;
        result->expected += kPlayersPerRoom - 1;
      }
      c.nextSendNs += periodNs;
      c.service.Service();
      lastServiced[i] = stamp;
    }
    const int timeoutMs = nextDue > NowNs() ? 1 : 0;
    const int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), timeoutMs);
    now = NowNs();
    for (int k = 0; k < n; ++k) {
      const auto i = static_cast<std::size_t>(events[static_cast<std::size_t>(k)].data.u64);
      clients[i]->service.Service();
      lastServiced[i] = now;
    }
    for (std::size_t k = 0; k < 16; ++k, housekeeping = (housekeeping + 1) % clients.size()) {
      if (now - lastServiced[housekeeping] < kHousekeepingNs) continue;
      clients[housekeeping]->service.Service();
      lastServiced[housekeeping] = now;
    }
  }
  result->cpuUs = CpuUs() - cpuStart;
  close(epoll);
  result->ok = std::none_of(clients.begin(), clients.end(), [](auto& c) { return c->failed; });
  WriteAll(ch.toParent[1], *result);
  _exit(0);
}

// ---------------------------------------------------------------- the run

struct LoadFigures {
  bool ok = false;
  double serverCpuPercent = 0;
  double p50Ms = 0;
  double p99Ms = 0;
  std::uint64_t sent = 0;
  std::uint64_t expected = 0;
  std::uint64_t received = 0;
  double deliveriesPerSecond = 0;
  double datagramsPerSecond = 0;
  double harnessCpuPercent = 0;     // all workers together
  double busiestWorkerPercent = 0;  // near 100: the harness, not the server, sets the pace
  std::uint32_t hosts = 0;
};

// Every client is a socket; the parent raises the limit before the workers fork.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

double Percentile(const std::array<std::uint64_t, kBuckets + 1>& hist, std::uint64_t total,
                  double p) {
  const auto target = static_cast<std::uint64_t>(p * static_cast<double>(total));
  std::uint64_t seen = 0;
  for (int b = 0; b <= kBuckets; ++b) {
    seen += hist[b];
    if (seen > target) return (b + 1) / static_cast<double>(kBucketsPerMs);
  }
  return kBuckets / static_cast<double>(kBucketsPerMs);
}

LoadFigures RunLoad(int rooms) {
  LoadFigures figures;
  RaiseFileLimit();
  std::vector<pid_t> children;
  Channel server{};
  if (!server.Open()) return figures;
  const pid_t serverPid = fork();
  if (serverPid == 0) ServerMain(server, rooms);
  children.push_back(serverPid);
  server.KeepParentEnds();
  std::uint16_t port = 0;
  if (!ReadAll(server.toParent[0], port) || !ReadAll(server.toParent[0], figures.hosts)) {
    return figures;
  }

  const int workerCount = std::max(1, (rooms + kRoomsPerWorker - 1) / kRoomsPerWorker);
  std::vector<Channel> workers(static_cast<std::size_t>(workerCount));
  int firstRoom = 0;
  for (int w = 0; w < workerCount; ++w) {
    const int count = rooms / workerCount + (w < rooms % workerCount ? 1 : 0);
    if (!workers[w].Open()) return figures;
    const pid_t pid = fork();
    if (pid == 0) WorkerMain(workers[w], port, firstRoom, count);
    children.push_back(pid);
    workers[w].KeepParentEnds();
    firstRoom += count;
  }
  bool ready = true;
  for (Channel& w : workers) {
    bool r = false;
    ready = ReadAll(w.toParent[0], r) && r && ready;
  }
  if (ready) {
    // Start a little ahead so every worker has the time before it is due.
    const std::int64_t start = NowNs() + 100000000LL;
    for (Channel& w : workers) WriteAll(w.toChild[1], start);
    std::this_thread::sleep_until(Clock::time_point(std::chrono::nanoseconds(start)));
    CpuSample before, after;
    WriteAll(server.toChild[1], 'm');
    ReadAll(server.toParent[0], before);
    std::this_thread::sleep_for(kMeasure);
    WriteAll(server.toChild[1], 'm');
    ReadAll(server.toParent[0], after);
    const double wallS = static_cast<double>(after.wallNs - before.wallNs) / 1e9;
    figures.serverCpuPercent =
        100.0 * static_cast<double>(after.cpuUs - before.cpuUs) / 1e6 / wallS;
    figures.deliveriesPerSecond = static_cast<double>(after.deliveries - before.deliveries) / wallS;
    figures.datagramsPerSecond = static_cast<double>(after.datagrams - before.datagrams) / wallS;

    std::array<std::uint64_t, kBuckets + 1> hist{};
    auto result = std::make_unique<WorkerResult>();
    figures.ok = true;
    for (Channel& w : workers) {
      if (!ReadAll(w.toParent[0], *result) || !result->ok) figures.ok = false;
      figures.sent += result->sent;
      figures.expected += result->expected;
      figures.received += result->received;
      for (int b = 0; b <= kBuckets; ++b) hist[b] += result->latency[b];
      const double workerPercent = 100.0 * static_cast<double>(result->cpuUs) / 1e6 /
                                   std::chrono::duration<double>(kMeasure + kDrain).count();
      figures.harnessCpuPercent += workerPercent;
      figures.busiestWorkerPercent = std::max(figures.busiestWorkerPercent, workerPercent);
    }
    figures.p50Ms = Percentile(hist, figures.received, 0.50);
    figures.p99Ms = Percentile(hist, figures.received, 0.99);
  }
  WriteAll(server.toChild[1], 'q');
  for (pid_t pid : children) {
    if (!ready) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  return figures;
}

void BM_ServerLoad(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  LoadFigures f;
  for (auto _ : state) {
    f = RunLoad(rooms);
    state.SetIterationTime(std::chrono::duration<double>(kMeasure).count());
  }
  if (!f.ok) {
    state.SkipWithError("load run failed (setup, disconnection or a worker died)");
    return;
  }
  state.counters["clients"] = rooms * kPlayersPerRoom;
  state.counters["hosts"] = f.hosts;
  state.counters["server_cpu_%"] = f.serverCpuPercent;
  // Rooms one core of this server would carry at this load.
  state.counters["rooms/core"] = f.serverCpuPercent > 0 ? rooms * 100.0 / f.serverCpuPercent : 0;
  state.counters["p50_ms"] = f.p50Ms;
  state.counters["p99_ms"] = f.p99Ms;
  state.counters["sent"] = static_cast<double>(f.sent);
  state.counters["lost"] = static_cast<double>(f.expected - std::min(f.expected, f.received));
  state.counters["deliveries/s"] = f.deliveriesPerSecond;
  state.counters["datagrams/s"] = f.datagramsPerSecond;
  state.counters["harness_cpu_%"] = f.harnessCpuPercent;
  state.counters["busiest_worker_%"] = f.busiestWorkerPercent;
}

BENCHMARK(BM_ServerLoad)
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->Arg(700)
    ->Arg(850)
    ->Arg(1000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
