/*
 * Writes and reads state payloads as a plain run of numbers with no tags or lengths, so a reader
 * must ask for the same types in the order they were written. Every read goes through Take, which
 * checks the remaining bytes and moves the offset. A failed read clears ok_, and while it is clear
 * all further reads fail, so a caller can test the last of a run of reads.
 */
#include "platform/net/StatePayload.h"

#include <bit>
#include <cmath>

namespace gh::net {

void PayloadWriter::U32(std::uint32_t value) {
  // Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PayloadWriter::U64(std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PayloadWriter::F32(float value) {
  U32(std::bit_cast<std::uint32_t>(value));
}

void PayloadWriter::F64(double value) {
  U64(std::bit_cast<std::uint64_t>(value));
}

void PayloadWriter::Vec3(const glm::vec3& v) {
  F32(v.x);
  F32(v.y);
  F32(v.z);
}

void PayloadWriter::Quat(const glm::quat& q) {
  // Writes w first, and PayloadReader::Quat must read in the same order.
  F32(q.w);
  F32(q.x);
  F32(q.y);
  F32(q.z);
}

bool PayloadReader::Take(std::size_t count, const std::uint8_t*& at) {
  // Subtracting from the size, rather than adding count to the offset, cannot overflow while the
  // offset stays within the data.
  if (!ok_ || bytes_.size() - offset_ < count) {
    ok_ = false;
    return false;
  }
  at = bytes_.data() + offset_;
  offset_ += count;
  return true;
}

bool PayloadReader::U8(std::uint8_t& out) {
  const std::uint8_t* at = nullptr;
  if (!Take(1, at)) return false;
  out = *at;
  return true;
}

bool PayloadReader::U32(std::uint32_t& out) {
  const std::uint8_t* at = nullptr;
  if (!Take(4, at)) return false;
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  out = v;
  return true;
}

bool PayloadReader::U64(std::uint64_t& out) {
  const std::uint8_t* at = nullptr;
  if (!Take(8, at)) return false;
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
  out = v;
  return true;
}

bool PayloadReader::F32(float& out) {
  std::uint32_t bits = 0;
  if (!U32(bits)) return false;
  const float v = std::bit_cast<float>(bits);
  // NaN and infinity count as failed reads, though their four bytes are already consumed.
  if (!std::isfinite(v)) return ok_ = false;
  out = v;
  return true;
}

bool PayloadReader::F64(double& out) {
  std::uint64_t bits = 0;
  if (!U64(bits)) return false;
  const double v = std::bit_cast<double>(bits);
  if (!std::isfinite(v)) return ok_ = false;
  out = v;
  return true;
}

bool PayloadReader::Vec3(glm::vec3& out) {
  // Filled locally so that a failure midway leaves the caller's vector unchanged.
  glm::vec3 v;
  if (!F32(v.x) || !F32(v.y) || !F32(v.z)) return false;
  out = v;
  return true;
}

bool PayloadReader::Quat(glm::quat& out) {
  glm::quat q;
  if (!F32(q.w) || !F32(q.x) || !F32(q.y) || !F32(q.z)) return false;
  out = q;
  return true;
}

}  // namespace gh::net
