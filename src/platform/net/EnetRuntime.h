// Starts the ENet library once per process, from whichever thread asks first. ENet is
// left initialised until the process ends (client and server may share a process).
#pragma once

namespace gh::net {

// True when ENet is ready to use; logs once when it cannot be started.
bool EnsureEnet();

}  // namespace gh::net
