/*
 * Checks the PNG read and write path, the in-memory image operations and the two ways a texture
 * comes from a file. Pictures are built in code, written under the test binary directory, read
 * back and compared by pixel or by encoded byte. Failed reads show up as an empty optional, a
 * checker texture or a null resource, depending on the entry point used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/render/Image.h"
#include "platform/render/Texture.h"

namespace gh {
namespace {

TEST(Image, PngRoundTripKeepsPixelsAndSize) {
  // Width and height differ, so swapping them anywhere on the way would fail the size checks.
  Image image(7, 3, {10, 20, 30, 255});
  // The odd pixel sits in the last column of the first row and is half transparent, so a mirrored
  // picture or a dropped alpha channel shows up.
  image.Set(6, 0, {255, 0, 0, 128});
  const std::string path = std::string(GH_TEST_BINARY_DIR) + "/render_roundtrip.png";
  ASSERT_TRUE(WritePng(path, image));
  const auto back = ReadImageFile(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Width(), 7);
  EXPECT_EQ(back->Height(), 3);
  EXPECT_EQ(back->At(6, 0), glm::u8vec4(255, 0, 0, 128));
  EXPECT_EQ(back->At(0, 2), glm::u8vec4(10, 20, 30, 255));
  const auto bytes = EncodePng(image);
  ASSERT_GT(bytes.size(), 8u);
  // A PNG signature is one non-text byte followed by the letters PNG, so the P is at index 1.
  EXPECT_EQ(bytes[1], 'P');
  EXPECT_TRUE(DecodeImage(bytes).has_value());
  std::filesystem::remove(path);
}

TEST(Image, ReplacingAPictureNeverShowsAPartOfOne) {
  const auto dir = std::filesystem::path(GH_TEST_BINARY_DIR) / "render_replace";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "CameraScreeshot.png").string();
  ASSERT_TRUE(WritePng(path, Image(64, 64, {255, 0, 0, 255})));
  const auto before = EncodePng(Image(64, 64, {255, 0, 0, 255}));
  // A reader that opened the old picture keeps reading all of it while the new one is
  // written: the new file takes the name only once it is complete.
  std::ifstream reader(path, std::ios::binary);
  ASSERT_TRUE(WritePng(path, Image(32, 16, {0, 0, 255, 255})));
  // The stream was opened before the second write but is drained only here, after it.
  const std::vector<std::uint8_t> seen((std::istreambuf_iterator<char>(reader)),
                                       std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, before);
  const auto now = ReadImageFile(path);
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(now->Width(), 32);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
      << "no temp file is left";
  std::filesystem::remove_all(dir);
}

TEST(Image, BadInputIsRejected) {
  EXPECT_FALSE(WritePng("no/such/dir/x.png", Image(2, 2)));
  // The path itself is writable here; the picture without pixels is what makes the write fail.
  EXPECT_FALSE(WritePng("x.png", Image()));
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(DecodeImage(junk).has_value());
  // A texture file that cannot be read falls back to the checker.
  auto t = Texture::FromFile("no/such/texture.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Name(), "Checker");
}

TEST(Image, FlipMirrorsRows) {
  Image image(1, 3);
  image.Set(0, 0, {1, 0, 0, 255});
  image.Set(0, 2, {3, 0, 0, 255});
  image.FlipVertically();
  EXPECT_EQ(image.At(0, 0).r, 3);
  EXPECT_EQ(image.At(0, 2).r, 1);
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

TEST(TextureFiles, LoaderFindsPicturesByResourceName) {
  const std::string dir = std::string(GH_TEST_BINARY_DIR) + "/render_pictures";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(WritePng(dir + "/7.png", Image(4, 2, {0, 255, 0, 255})));
  Resources resources;
  // The loader strips the prefix and adds the extension: Cars_Picture/7 becomes 7.png inside dir.
  resources.RegisterPrefix("Cars_Picture/", Texture::FileLoader(dir, "Cars_Picture/"));
  const auto vinyl = resources.Load<Texture>("Cars_Picture/7");
  ASSERT_NE(vinyl, nullptr);
  EXPECT_EQ(vinyl->Width(), 4);
  EXPECT_EQ(vinyl->GetImage().At(1, 1), glm::u8vec4(0, 255, 0, 255));
  // No file: no texture, so the game clears the zone's vinyl.
  EXPECT_EQ(resources.Load<Texture>("Cars_Picture/99"), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gh
