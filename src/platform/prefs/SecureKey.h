// SecureKey: the per-install key that seals SecureFilePrefs files. It comes from a key file
// (created on first run with mode 0600) or from a key override setting; never from code.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gh {

class SecureKey {
 public:
  static constexpr std::size_t kBytes = 32;

  // A key override is either 64 hex digits (the key itself) or a passphrase, stretched
  // with Argon2id into a key (the same passphrase always gives the same key).
  static std::optional<SecureKey> FromOverride(std::string_view text, std::string& error);
  // Reads the key file (64 hex digits); creates it with a fresh random key when absent.
  // A malformed key file is kept aside (logged) and replaced. Empty when no key can be had
  // (folder not writable, file not readable), with the reason in `error`.
  static std::optional<SecureKey> LoadOrCreate(const std::filesystem::path& keyFile,
                                               std::string& error);
  static SecureKey Random();

  // libsodium must be initialised before any of its calls; safe to call repeatedly.
  static bool InitSodium();

  SecureKey(const SecureKey& other) = default;
  SecureKey& operator=(const SecureKey& other) = default;
  ~SecureKey();

  std::span<const unsigned char, kBytes> Bytes() const { return bytes_; }
  bool operator==(const SecureKey& other) const;

 private:
  SecureKey() = default;
  static std::optional<SecureKey> FromHex(std::string_view text);
  static std::optional<SecureKey> Create(const std::filesystem::path& keyFile, std::string& error);

  std::array<unsigned char, kBytes> bytes_{};
};

}  // namespace gh
