// The real main window, as the start-up built it, for the window tests.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <string>

#include "platform/qt/controls.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/window.h"
#include "platform/qt/qt_support.h"
#include "shell/box_ops.h"

namespace quorbel::testing {

// Whether the skin was on when the window was first shown (window_test_main).
extern bool g_skin_on_at_first_show;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(qt::MainWindow(), nullptr) << "the main window is gone";
    SetBoxText(Unit::编辑框1, "");
    SetBoxText(Unit::编辑框2, "");
    QApplication::setActiveWindow(Window());
    Widget(Unit::编辑框1)->setFocus();
    ProcessEvents();
  }

 public:
  static QWidget* Window() { return qt::MainWindow(); }
  static QWidget* Widget(Unit unit) { return qt::FindControl(unit); }
  static qt::EditBox* Box(Unit unit) { return qt::FindEditBox(unit); }
  static QPushButton* Button(Unit unit) { return qobject_cast<QPushButton*>(Widget(unit)); }
  static std::optional<Unit> Focused() { return qt::UnitOf(QApplication::focusWidget()); }

  static std::string Text() { return Str(ReadBoxText(Unit::编辑框1)); }
  static std::string Hex() { return Str(ReadBoxText(Unit::编辑框2)); }

  // A click as the widget receives it.
  static void Click(Unit button) {
    QTest::mouseClick(Button(button), Qt::LeftButton);
    ProcessEvents();
  }
  // A click that comes through the window system, as a user's does: it is
  // refused while a modal box blocks the window.
  static void ClickAsUser(Unit button) {
    QWidget* b = Widget(button);
    QTest::mouseClick(Window()->windowHandle(), Qt::LeftButton, {},
                      b->mapTo(Window(), b->rect().center()));
    ProcessEvents();
  }
};

}  // namespace quorbel::testing
