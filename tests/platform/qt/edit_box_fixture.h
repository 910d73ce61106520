// A box on its own, shown, active and focused, on Qt's offscreen platform.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "platform/qt/edit_box.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/view_text.h"

namespace quorbel::qt {

using box::BoxLines;

class EditBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.resize(376, 128);
    box_.show();
    QApplication::setActiveWindow(&box_);
    box_.setFocus();
    testing::ProcessEvents();
  }

  // The bytes, after checking that the view shows exactly them.
  std::string Bytes() {
    testing::ProcessEvents();
    EXPECT_TRUE(box_.ViewIsCurrent());
    const std::string bytes = testing::Str(box_.Model().Bytes());
    EXPECT_EQ(box_.toPlainText(), ViewOf(bytes)) << "the view shows other bytes";
    return bytes;
  }

  void MoveCaretTo(int view_pos) { box_.SetSelection(view_pos, view_pos); }

  EditBox box_;
};

}  // namespace quorbel::qt
