// Seeded random corpus over the shared decoder: truncations, bit flips, spliced and random
// bytes. Every input must either decode or report an error; nothing may crash or throw.
#include <gtest/gtest.h>

#include <random>

#include "platform/net/Codec.h"

namespace gh::net {
namespace {

std::vector<std::vector<std::uint8_t>> Seeds() {
  RoomOptions options{.maxPlayers = 10,
                      .customProperties = {{"mapIndex", Value(3)}, {"password", Value()}},
                      .lobbyProperties = {"mapIndex", "password"}};
  PropertyTable props{{"vwm_tsi", Value(2)}, {"vwm_dc_r", Value(0.5f)}, {"ce_emA", Value(true)}};
  const std::vector<Message> messages = {
      Hello{"1", "eu", "Driver", props},
      CreateRoom{"Some Room", options},
      JoinedRoom{"Some Room", 2, 1, false, options, {{1, "a", props}, {2, "b", props}}},
      RoomList{{{"a", 3, 10, true, {{"mapIndex", Value(1)}}}, {"b", 0, 10, true, {}}}},
      Instantiated{{1001, 1, "Car", 0, {1, 2, 3}, glm::quat(1, 0, 0, 0), {Value(1)}}},
      StateBatch{99, {{1, 1001, {1, 2, 3, 4}}, {2, 2001, {5, 6}}}},
      SendState{{{1001, std::vector<std::uint8_t>(64, 7)}}},
      RaiseEvent{3, ReceiverGroup::Others, 0, {Value("a"), Value(2)}},
  };
  std::vector<std::vector<std::uint8_t>> seeds;
  for (const Message& m : messages) seeds.push_back(Codec::Encode(m));
  return seeds;
}

TEST(CodecFuzzTest, RandomCorpusNeverCrashesAndReportsErrors) {
  std::mt19937 rng(20240611u);
  const auto seeds = Seeds();
  std::size_t rejected = 0;
  std::size_t accepted = 0;
  constexpr int kCases = 60000;
  for (int i = 0; i < kCases; ++i) {
    std::vector<std::uint8_t> input = seeds[rng() % seeds.size()];
    switch (rng() % 5) {
      case 0:  // truncation
        input.resize(rng() % (input.size() + 1));
        break;
      case 1:  // bit flips
        for (int f = 0, n = 1 + static_cast<int>(rng() % 4); f < n; ++f) {
          input[rng() % input.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        }
        break;
      case 2: {  // random bytes after a valid header
        input.resize(4 + rng() % 200);
        for (std::size_t k = 4; k < input.size(); ++k) input[k] = static_cast<std::uint8_t>(rng());
        break;
      }
      case 3: {  // splice two seeds at random points
        const auto& other = seeds[rng() % seeds.size()];
        input.resize(rng() % (input.size() + 1));
        input.insert(input.end(), other.begin() + static_cast<long>(rng() % other.size()),
                     other.end());
        break;
      }
      default:  // overwrite a byte with a msgpack marker that claims a huge length
        input[4 + rng() % (input.size() - 4)] =
            std::array<std::uint8_t, 6>{0xdc, 0xdd, 0xde, 0xdf, 0xdb, 0xc6}[rng() % 6];
        break;
    }
    DecodeResult r;
    ASSERT_NO_THROW(r = Codec::Decode(input));
    if (r.Ok()) {
      ++accepted;
      // Whatever decoded must survive a re-encode and decode to the same message.
      const DecodeResult again = Codec::Decode(Codec::Encode(*r.message));
      ASSERT_TRUE(again.Ok()) << again.error;
      EXPECT_TRUE(*again.message == *r.message);
    } else {
      ++rejected;
      EXPECT_FALSE(r.error.empty());
    }
  }
  EXPECT_GT(rejected, kCases / 2);
  EXPECT_GT(accepted, 0u);  // some flips land in values and stay valid
}

}  // namespace
}  // namespace gh::net
