// What a player's nickname and a room's name may be, counted in UTF-16 code units as the
// room browser counts what the player types. The browser checks them before it asks, and
// the server refuses anything else, so a modified client cannot make a room no one lists.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/Utf8.h"

namespace gh::net {

struct NameRules {
  static constexpr std::size_t kMinNickname = 3;
  static constexpr std::size_t kMaxNickname = 14;
  static constexpr std::size_t kMinRoomName = 5;
  static constexpr std::size_t kMaxRoomName = 20;

  static bool NicknameFits(std::string_view name) {
    const std::size_t n = utf8::Utf16Length(name);
    return n >= kMinNickname && n <= kMaxNickname;
  }
  static bool RoomNameFits(std::string_view name) {
    const std::size_t n = utf8::Utf16Length(name);
    return n >= kMinRoomName && n <= kMaxRoomName;
  }
};

}  // namespace gh::net
