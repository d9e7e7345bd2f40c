/*
 * Produces the key that seals the secure store, from one of two sources. FromOverride takes text
 * that is either the key in hex or a passphrase to stretch; LoadOrCreate reads a key file and,
 * when there is none or its content is malformed, has Create make one. Both go through FromHex and
 * start libsodium first. Failures come back as an empty optional with the reason in `error`, and
 * key bytes are wiped when a SecureKey is destroyed.
 */
#include "platform/prefs/SecureKey.h"

#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/prefs/DurableFile.h"

namespace gh {
namespace {

constexpr std::size_t kHexDigits = SecureKey::kBytes * 2;
// A file written by Create has 65 bytes, 64 digits and a newline. A file above this limit is
// handled as malformed.
constexpr std::size_t kMaxKeyFileBytes = 4096;
constexpr unsigned kKeyFileMode = 0600;
// Salt for stretching a passphrase override. It is not secret: the passphrase is.
constexpr std::string_view kPassphraseSaltLabel = "gearhouse secure store passphrase salt v1";
// Moderate stretching: the override is read once per run, and phones have little memory.
constexpr std::size_t kPassphraseMemLimit = 16u << 20;

// Ties the key size to the cipher at compile time, so the two cannot drift apart.
static_assert(SecureKey::kBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

bool SecureKey::InitSodium() {
  // The static runs sodium_init once, even with several threads. It returns 1 when the library was
  // already initialised, hence >= 0.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

SecureKey::~SecureKey() {
  // Unlike a plain memset, this is not optimised away although the bytes are about to disappear.
  sodium_memzero(bytes_.data(), bytes_.size());
}

bool SecureKey::operator==(const SecureKey& other) const {
  // Takes the same time wherever the first difference lies, so timing does not reveal it.
  return sodium_memcmp(bytes_.data(), other.bytes_.data(), kBytes) == 0;
}

SecureKey SecureKey::Random() {
  InitSodium();
  SecureKey key;
  randombytes_buf(key.bytes_.data(), kBytes);
  return key;
}

std::optional<SecureKey> SecureKey::FromHex(std::string_view text) {
  text = Trim(text);
  if (text.size() != kHexDigits) return std::nullopt;
  SecureKey key;
  std::size_t length = 0;
  const char* end = nullptr;
  // Because `end` is passed, sodium_hex2bin can stop at a non-hex character and still return 0.
  // The length and end checks make sure that the whole text was digits.
  if (sodium_hex2bin(key.bytes_.data(), kBytes, text.data(), text.size(), nullptr, &length, &end) !=
          0 ||
      length != kBytes || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return key;
}

std::optional<SecureKey> SecureKey::FromOverride(std::string_view text, std::string& error) {
  if (!InitSodium()) {
    error = "libsodium failed to initialise";
    return std::nullopt;
  }
  if (text.empty()) {
    error = "empty key override";
    return std::nullopt;
  }
  // Exactly 64 hex digits are the key itself. Anything else is a passphrase, so 63 digits are
  // stretched rather than refused.
  if (auto key = FromHex(text)) return key;
  // The salt is a hash of the fixed label, so the same passphrase gives the same key on each run.
  // Changing the label or the limits below would change that key and lock existing stores.
  unsigned char salt[crypto_pwhash_SALTBYTES];
  crypto_generichash(salt, sizeof salt,
                     reinterpret_cast<const unsigned char*>(kPassphraseSaltLabel.data()),
                     kPassphraseSaltLabel.size(), nullptr, 0);
  SecureKey key;
  if (crypto_pwhash(key.bytes_.data(), kBytes, text.data(), text.size(), salt,
                    crypto_pwhash_OPSLIMIT_INTERACTIVE, kPassphraseMemLimit,
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    error = "cannot derive a key from the key override (out of memory)";
    return std::nullopt;
  }
  return key;
}

std::optional<SecureKey> SecureKey::LoadOrCreate(const std::filesystem::path& keyFile,
                                                 std::string& error) {
  if (!InitSodium()) {
    error = "libsodium failed to initialise";
    return std::nullopt;
  }
  const durable::ReadResult read = durable::ReadAll(keyFile, kMaxKeyFileBytes);
  if (read.status == durable::ReadStatus::Ok) {
    const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()),
                                read.bytes.size());
    if (auto key = FromHex(text)) return key;
  }
  // A file that cannot be read may still hold the right key. Making a new one here would leave the
  // existing store undecodable, so this gives up instead.
  if (read.status == durable::ReadStatus::Failed) {
    error = "cannot read key file " + keyFile.string() + " (" + read.error + ")";
    return std::nullopt;
  }
  if (read.status != durable::ReadStatus::Missing) {
    const auto aside = durable::KeepAside(keyFile, ".corrupt");
    Log::Error("SecureFilePrefs: malformed key file ", keyFile.string(), "; kept as ",
               aside ? aside->filename().string() : std::string("(could not rename)"),
               ", a new key is made");
    // The bad file has to be out of the way, or the link in Create would find the name taken and
    // read the same bad content back.
    if (!aside) {
      error = "cannot replace the malformed key file " + keyFile.string();
      return std::nullopt;
    }
  }
  return Create(keyFile, error);
}

std::optional<SecureKey> SecureKey::Create(const std::filesystem::path& keyFile,
                                           std::string& error) {
  std::error_code ec;
  if (keyFile.has_parent_path()) std::filesystem::create_directories(keyFile.parent_path(), ec);
  const SecureKey key = Random();
  char hex[kHexDigits + 1];
  // Writes a terminating NUL after the digits, which is why the buffer has one byte more.
  sodium_bin2hex(hex, sizeof hex, key.bytes_.data(), kBytes);
  std::string text(hex, kHexDigits);
  text += '\n';
  sodium_memzero(hex, sizeof hex);

  // Written whole under a private name, then linked in: a second instance starting at the
  // same moment either wins the link (and we read its key) or sees our complete file.
  const auto temp = durable::WithSuffix(keyFile, ".tmp-" + std::to_string(::getpid()));
  const bool written =
      durable::WriteSynced(temp, {reinterpret_cast<const unsigned char*>(text.data()), text.size()},
                           kKeyFileMode, error);
  // Wiped before the result is checked, so the hex copy is cleared on failure too.
  sodium_memzero(text.data(), text.size());
  if (!written) {
    error = "cannot create key file " + keyFile.string() + " (" + error + ")";
    return std::nullopt;
  }
  // link fails if the name exists, whereas rename would silently replace a key that another
  // instance has already begun to use.
  if (::link(temp.c_str(), keyFile.c_str()) == 0) {
    ::unlink(temp.c_str());
  } else if (errno == EEXIST) {
    ::unlink(temp.c_str());
    // Our own key is dropped in favour of theirs, so that both instances can open the same store.
    const durable::ReadResult other = durable::ReadAll(keyFile, kMaxKeyFileBytes);
    std::optional<SecureKey> theirs;
    if (other.status == durable::ReadStatus::Ok) {
      theirs = FromHex({reinterpret_cast<const char*>(other.bytes.data()), other.bytes.size()});
    }
    if (!theirs) error = "key file " + keyFile.string() + " appeared unusable";
    return theirs;
  } else if (::rename(temp.c_str(), keyFile.c_str()) != 0) {  // no hard links on this volume
    error = "cannot create key file " + keyFile.string() + " (" + std::strerror(errno) + ")";
    ::unlink(temp.c_str());
    return std::nullopt;
  }
  // Makes the new folder entry durable; a store sealed under a key lost in a power cut could not
  // be opened again.
  durable::SyncFolder(keyFile.parent_path());
  Log::Info("SecureFilePrefs: created a new install key in ", keyFile.filename().string());
  return key;
}

}  // namespace gh
