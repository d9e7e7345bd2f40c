// What every car template carries for online rooms: its network identity and motion sync,
// the appearance sync, the owner's floating name tag and the emote picture. Outside a room
// the sync switches them all off.
#pragma once

namespace gh {

class Object;

// `roofY` is the height of the car's roof above its root.
void AttachOnlineParts(Object& root, float roofY);

}  // namespace gh
