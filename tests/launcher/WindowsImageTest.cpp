// The cross-built Windows launcher is a 32-bit x86 program for the windowed
// subsystem, so that it runs on every Windows and opens no console.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

uint32_t ReadLittleEndian(const std::string& image, std::size_t offset, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(image.at(offset + i));
  return value;
}

TEST(WindowsLauncherImage, IsA32BitGuiProgram) {
  std::ifstream in(LUMIVEX_WINDOWS_LAUNCHER, std::ios::binary);
  ASSERT_TRUE(in) << LUMIVEX_WINDOWS_LAUNCHER;
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(image.size(), 0x40u);
  ASSERT_EQ(image.substr(0, 2), "MZ");
  const std::size_t pe = ReadLittleEndian(image, 0x3C, 4);
  ASSERT_LT(pe + 24 + 70, image.size());
  ASSERT_EQ(image.substr(pe, 4), std::string("PE\0\0", 4));
  EXPECT_EQ(ReadLittleEndian(image, pe + 4, 2), 0x14Cu) << "machine: i386";
  const std::size_t optional = pe + 24;
  EXPECT_EQ(ReadLittleEndian(image, optional, 2), 0x10Bu) << "optional header: PE32";
  EXPECT_EQ(ReadLittleEndian(image, optional + 68, 2), 2u) << "subsystem: Windows GUI";
}

}  // namespace
