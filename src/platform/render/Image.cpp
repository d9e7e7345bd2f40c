/*
 * Stores pixels as tightly packed four-byte texels and moves them to and from encoded files. Reads
 * pass through stb, which is asked for four channels whatever the file holds; FromStb then copies
 * the result into an Image and frees stb's buffer. Writes go the other way: EncodePng collects the
 * encoded bytes in memory, WriteWhole puts them on disk under a temporary name, and WritePng
 * renames that file into place. Failures come back as false, an empty optional or an empty vector,
 * not as exceptions thrown here.
 */
#include "platform/render/Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/core/Log.h"

namespace gh {

Image::Image(int width, int height, glm::u8vec4 fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  // Widening before the multiplication keeps large sizes from overflowing int. A negative side was
  // clamped to 0, so the buffer is then empty.
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

glm::u8vec4 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Image::Set(int x, int y, glm::u8vec4 colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  pixels_[i] = colour.r;
  pixels_[i + 1] = colour.g;
  pixels_[i + 2] = colour.b;
  pixels_[i + 3] = colour.a;
}

// Swaps row y with row height - 1 - y, stopping at the middle. With five rows, 0 and 4 then 1 and
// 3 trade places, and row 2 stays put.
void Image::FlipVertically() {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> scratch(row);
  for (int y = 0; y < height_ / 2; ++y) {
    std::uint8_t* a = pixels_.data() + row * y;
    std::uint8_t* b = pixels_.data() + row * (height_ - 1 - y);
    std::memcpy(scratch.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, scratch.data(), row);
  }
}

namespace {

// Writes all of `bytes` to a new file and syncs it; the partial file is removed on failure.
bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  // A write may take fewer bytes than asked, so the loop resumes at `done`. An interrupted call is
  // retried; another error leaves `done` short, which is how failure is noticed below.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Syncing before the caller renames puts the data on disk before the final name can refer to it.
  const bool ok = done == bytes.size() && ::fsync(fd) == 0;
  // The close comes first in the condition so that the descriptor is released on the failure path
  // too.
  if (::close(fd) != 0 || !ok) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const Image& image) {
  if (image.Empty()) {
    Log::Error("cannot write an empty picture to ", path);
    return false;
  }
  const std::vector<std::uint8_t> png = EncodePng(image);
  // Written whole under a name of its own, then renamed over the old picture: a reader, or a
  // crash halfway, sees the old picture or the new one, never a part of one.
  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  if (png.empty() || !WriteWhole(temp, png)) {
    Log::Error("could not write picture ", path, ": ", std::strerror(errno));
    return false;
  }
  // The temporary name only adds a suffix to `path`, so both lie in one directory and the rename
  // can replace the target atomically.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    Log::Error("could not write picture ", path, ": ", std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
  std::vector<std::uint8_t> out;
  if (image.Empty()) return out;
  // Rendered frames come out about as small unfiltered as with the per-row filter search,
  // at half the encoding time (which a scripted run pays for every screenshot).
  static std::once_flag tuned;
  // The setting is a global of stb, so call_once keeps threads that encode together from racing to
  // write it.
  std::call_once(tuned, [] { stbi_write_force_png_filter = 0; });
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // `context` is the `out` vector passed below; appending lets the encoder deliver its
        // output in one or several pieces.
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
      },
      &out, image.Width(), image.Height(), 4, image.Pixels().data(), image.Width() * 4);
  return out;
}

namespace {

// Takes over `data`, which must hold w * h * 4 bytes from stb: it is freed here once copied, and
// callers must not touch it afterwards.
std::optional<Image> FromStb(unsigned char* data, int w, int h, const std::string& what) {
  if (!data) {
    Log::Warning("could not decode picture ", what, ": ", stbi_failure_reason());
    return std::nullopt;
  }
  Image image(w, h);
  std::memcpy(image.Pixels().data(), data, static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return image;
}

}  // namespace

std::optional<Image> ReadImageFile(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  return FromStb(data, w, h, path);
}

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes) {
  int w = 0, h = 0, channels = 0;
  unsigned char* data =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  return FromStb(data, w, h, "from memory");
}

}  // namespace gh
