// Little-endian writer and reader for the opaque state payloads that networked objects
// send each other (the service relays them untouched). The reader refuses short input and
// non-finite numbers, so a decoder built on it never reads garbage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace gh::net {

class PayloadWriter {
 public:
  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U32(std::uint32_t value);
  void U64(std::uint64_t value);
  void F32(float value);
  void F64(double value);
  void Vec3(const glm::vec3& v);
  void Quat(const glm::quat& q);  // w, x, y, z

  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Each read returns false (and leaves the output alone) once the input is short or bad;
// after a failure every later read fails too.
class PayloadReader {
 public:
  explicit PayloadReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool U8(std::uint8_t& out);
  bool U32(std::uint32_t& out);
  bool U64(std::uint64_t& out);
  bool F32(float& out);   // finite only
  bool F64(double& out);  // finite only
  bool Vec3(glm::vec3& out);
  bool Quat(glm::quat& out);

  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && offset_ == bytes_.size(); }

 private:
  bool Take(std::size_t count, const std::uint8_t*& at);

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
  bool ok_ = true;
};

}  // namespace gh::net
