// The main window as start-up builds it on the platform in memory, for the
// shell's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "conversion/heap.h"
#include "platform/fake/fake_platform.h"
#include "shell/runtime.h"

namespace quorbel::testing {

class FakeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    TheRuntime() = Runtime();
    InitRuntime();
    LoadStartupWindow(kMainWindowId);
  }
  void TearDown() override {
    SetAllocationFailureHandler(nullptr);
    SetAllocationFailureThresholdForTesting(static_cast<std::size_t>(-1));
    TheRuntime() = Runtime();
  }

  static std::string Text() { return std::string(fake::Box(Unit::编辑框1)->model.Bytes()); }
  static std::string Hex() { return std::string(fake::Box(Unit::编辑框2)->model.Bytes()); }
  static void SetBoxes(const std::string& text, const std::string& hex) {
    ASSERT_TRUE(fake::Box(Unit::编辑框1)->model.SetText(text));
    ASSERT_TRUE(fake::Box(Unit::编辑框2)->model.SetText(hex));
  }
};

// Texts of the program, in code page 936.
inline const std::string kInfoCaption = "\xD0\xC5\xCF\xA2\xA3\xBA";  // 信息：
inline const std::string kErrorCaption = "\xB4\xED\xCE\xF3";          // 错误

}  // namespace quorbel::testing
