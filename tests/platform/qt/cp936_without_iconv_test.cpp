// The view of a box on a system whose iconv has no code page 936: ASCII
// still maps both ways, and every high byte shows as its stand-in.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>

#include "platform/qt/cp936.h"

// Stands in for the C library's iconv_open in this test program alone: no
// conversion can be opened.
extern "C" iconv_t iconv_open(const char*, const char*) noexcept {
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

namespace quorbel::qt {
namespace {

using namespace Qt::StringLiterals;

TEST(Cp936WithoutIconvTest, AsciiStillMapsAndHighBytesAreStandIns) {
  EXPECT_EQ(std::string(ViewToBytes(u"abc 12\n"_s)), "abc 12\r\n");
  EXPECT_EQ(BytesToView("\xD6\xD0"), QString(QChar(0xF7D6)) + QChar(0xF7D0));
  EXPECT_EQ(std::string(ViewToBytes(BytesToView("hi\xD6\xD0\r"))), "hi\xD6\xD0\r");
  EXPECT_EQ(std::string(ViewToBytes(u"中"_s)), "?");
}

}  // namespace
}  // namespace quorbel::qt
