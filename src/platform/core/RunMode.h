// How the current run plays: a career run or a free drive, with or without traffic,
// offline or in an online room. Set in the lobby before a driving scene loads and read by
// that scene; never stored. An engine service, registered at start.
#pragma once

namespace gh {

struct RunMode {
  // NoTraffic = 0 only together with FreeDrive = 1: a career run always has traffic.
  int FreeDrive = 0;          // 1 = free drive: no scoring, no earnings
  int NoTraffic = 1;          // 1 = the driving scene keeps its traffic
  bool isOnlineGame = false;  // the scene being loaded, or running, is an online room
};

}  // namespace gh
