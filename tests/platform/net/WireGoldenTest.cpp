// The wire bytes of every message type, pinned: a refactor of the codec, or a change to a
// message's fields, that alters what goes on the wire fails here. The bytes are the header
// and msgpack body as released clients and servers exchange them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "WireSamples.h"
#include "platform/net/Codec.h"

namespace gh::net {
namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::vector<std::uint8_t> FromHex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// In the order of OneOfEach(), which is the order of the Message variant.
const std::array<const char*, std::variant_size_v<Message>> kGolden = {
    // Hello
    "4748010194a131a26575a644726976657288a162c2a166ca3e800000a16907a36e6567d280000000a870"
    "617373776f7264c0a173a474657874a67a65726f5f66ca00000000a67a65726f5f6900",
    // JoinLobby
    "4748010290",
    // LeaveLobby
    "4748010390",
    // CreateRoom
    "4748010492b3506c61796572202334383231277320526f6f6d970ac3c2cd05dcc382a86d6170496e6465"
    "7803a870617373776f7264c092a86d6170496e646578a870617373776f7264",
    // JoinRoom
    "4748010591a4726f6f6d",
    // JoinRandomRoom
    "474801069281a86d6170496e646578020a",
    // JoinOrCreateRoom
    "4748010792a27232970ac3c2cd05dcc382a86d6170496e64657803a870617373776f7264c092a86d6170"
    "496e646578a870617373776f7264",
    // LeaveRoom
    "4748010890",
    // SetNickname
    "4748010991a9c39c6ec3af636f6465",
    // SetPlayerProperties
    "4748010a9288a162c2a166ca3e800000a16907a36e6567d280000000a870617373776f7264c0a173a474"
    "657874a67a65726f5f66ca00000000a67a65726f5f6900c3",
    // SetRoomProperties
    "4748010b9181a86d6170496e64657805",
    // Instantiate
    "4748010c9bcd07d1a64361725f303700ca3f800000ca40000000ca40400000ca00000000ca00000000ca"
    "00000000ca3f8000009109",
    // Destroy
    "4748010d91cd07d1",
    // RaiseEvent
    "4748010e942a01cd07d192a26869ca3f800000",
    // SendState
    "4748010f919292cd07d1c40301020392cd07d2c400",
    // SetInterestGroups
    "4748011092c40102c4020304",
    // Welcome
    "4748014092a46173696114",
    // ConnectRefused
    "4748014192cd7feead7365727665722072756e732032",
    // JoinedLobby
    "4748014290",
    // LeftLobby
    "4748014390",
    // RoomList
    "47480144919295a161030ac381a86d6170496e6465780195a162000ac280",
    // JoinedRoom
    "4748014596a4726f6f6d0301c3970ac3c2cd05dcc382a86d6170496e64657803a870617373776f7264c0"
    "92a86d6170496e646578a870617373776f7264929301a36f6e6588a162c2a166ca3e800000a16907a36e"
    "6567d280000000a870617373776f7264c0a173a474657874a67a65726f5f66ca00000000a67a65726f5f"
    "69009303a5746872656580",
    // OperationFailed
    "474801469303cd7ff8a76e6f20726f6f6d",
    // LeftRoom
    "4748014790",
    // PlayerEntered
    "47480148919304a4666f757281a663655f656d41c3",
    // PlayerLeft
    "474801499104",
    // PlayerNickname
    "4748014a9204a772656e616d6564",
    // PlayerProperties
    "4748014b930488a162c2a166ca3e800000a16907a36e6567d280000000a870617373776f7264c0a173a4"
    "74657874a67a65726f5f66ca00000000a67a65726f5f6900c2",
    // RoomProperties
    "4748014c9181a16ba176",
    // MasterClientChanged
    "4748014d9105",
    // Instantiated
    "4748014e919ccd07d102a64361725f303703ca3fc00000cac0000000ca43962000ca00000000ca3f3504"
    "f4ca00000000ca3f3504f49501ca40200000c3a178c0",
    // Destroyed
    "4748014f91cd07d1",
    // InstantiateRefused
    "4748015093cd03e9cd7ff3a96e6f7420796f757273",
    // Event
    "4748015194022a0091ff",
    // StateBatch
    "4748015292ce0001e240929301cd03e9c4030908079302cd07d1c4c80101010101010101010101010101"
    "010101010101010101010101010101010101010101010101010101010101010101010101010101010101"
    "010101010101010101010101010101010101010101010101010101010101010101010101010101010101"
    "010101010101010101010101010101010101010101010101010101010101010101010101010101010101"
    "010101010101010101010101010101010101010101010101010101010101010101010101010101010101"
    "010101010101010101010101010101010101",
};

TEST(WireGoldenTest, EveryMessageTypeEncodesToItsPinnedBytesAndDecodesFromThem) {
  const std::vector<Message> messages = OneOfEach();
  ASSERT_EQ(messages.size(), kGolden.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const std::string name(InfoOf(messages[i]).name);
    EXPECT_EQ(Hex(Codec::Encode(messages[i])), kGolden[i]) << name;
    const DecodeResult decoded = Codec::Decode(FromHex(kGolden[i]));
    ASSERT_TRUE(decoded.Ok()) << name << ": " << decoded.error;
    EXPECT_TRUE(*decoded.message == messages[i]) << name;
  }
}

}  // namespace
}  // namespace gh::net
