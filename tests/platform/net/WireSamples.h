// One sample of every wire message, shared by the round-trip and the golden-bytes tests.
#pragma once

#include <vector>

#include "platform/net/Messages.h"

namespace gh::net {

// Covers integers, a float, a bool, a string and a null. The two zeros show that the number's type
// survives: zero_f is pinned as a five-byte float and zero_i as a single byte. The pinned bytes
// hold the entries in key order, not in the order written here.
inline PropertyTable MixedTable() {
  // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit an int
  // literal.
  return {{"i", Value(7)},         {"neg", Value(-2147483647 - 1)},
          {"f", Value(0.25f)},     {"b", Value(false)},
          {"s", Value("text")},    {"password", Value()},
          {"zero_f", Value(0.0f)}, {"zero_i", Value(0)}};
}

// glm::quat takes w first, so the rotation is a quarter turn about y; in the pinned bytes w comes
// last.
inline ObjectRecord SampleObject() {
  return {.viewId = 2001,
          .ownerActor = 2,
          .templateName = "Car_07",
          .group = 3,
          .position = {1.5f, -2.0f, 300.25f},
          .rotation = glm::quat(0.7071068f, 0.0f, 0.7071068f, 0.0f),
          .data = {Value(1), Value(2.5f), Value(true), Value("x"), Value()}};
}

// The golden test pairs these with its strings by index, so a new message needs its sample and its
// bytes at the same place as in the Message variant.
inline std::vector<Message> OneOfEach() {
  // Shared by CreateRoom, JoinOrCreateRoom and JoinedRoom: changing a field here alters three
  // pinned strings.
  RoomOptions options{.maxPlayers = 10,
                      .isVisible = true,
                      .isOpen = false,
                      .emptyRoomTtlMs = 1500,
                      .cleanupOnLeave = true,
                      .customProperties = {{"mapIndex", Value(3)}, {"password", Value()}},
                      .lobbyProperties = {"mapIndex", "password"}};
  // Edge cases are mixed in: an empty state payload beside a short one, a 200-byte payload, and a
  // nickname with non-ASCII letters.
  return {
      Hello{"1", "eu", "Driver", MixedTable()},
      JoinLobby{},
      LeaveLobby{},
      CreateRoom{"Player #4821's Room", options},
      JoinRoom{"room"},
      JoinRandomRoom{{{"mapIndex", Value(2)}}, 10},
      JoinOrCreateRoom{"r2", options},
      LeaveRoom{},
      SetNickname{"Ünïcode"},
      SetPlayerProperties{MixedTable(), true},
      SetRoomProperties{{{"mapIndex", Value(5)}}},
      Instantiate{2001, "Car_07", 0, {1, 2, 3}, glm::quat(1, 0, 0, 0), {Value(9)}},
      Destroy{2001},
      RaiseEvent{42, ReceiverGroup::All, 2001, {Value("hi"), Value(1.0f)}},
      SendState{{{2001, {1, 2, 3}}, {2002, {}}}},
      SetInterestGroups{{2}, {3, 4}},
      Welcome{"asia", 20},
      ConnectRefused{ErrorCode::GameVersionMismatch, "server runs 2"},
      JoinedLobby{},
      LeftLobby{},
      RoomList{{{"a", 3, 10, true, {{"mapIndex", Value(1)}}}, {"b", 0, 10, false, {}}}},
      JoinedRoom{"room", 3, 1, true, options, {{1, "one", MixedTable()}, {3, "three", {}}}},
      OperationFailed{Operation::JoinRandomRoom, ErrorCode::NoMatchFound, "no room"},
      LeftRoom{},
      PlayerEntered{{4, "four", {{"ce_emA", Value(true)}}}},
      PlayerLeft{4},
      PlayerNickname{4, "renamed"},
      PlayerProperties{4, MixedTable(), false},
      RoomProperties{{{"k", Value("v")}}},
      MasterClientChanged{5},
      Instantiated{SampleObject()},
      Destroyed{2001},
      InstantiateRefused{1001, ErrorCode::NotOwner, "not yours"},
      Event{2, 42, 0, {Value(-1)}},
      StateBatch{123456, {{1, 1001, {9, 8, 7}}, {2, 2001, std::vector<std::uint8_t>(200, 1)}}},
  };
}

}  // namespace gh::net
