// The window at the screen's scale factor (QT_SCALE_FACTOR: the test runs
// at 1, 1.5 and 2): it draws at the screen's resolution, every caption fits
// its control in the control's own font, and no control overlaps another.
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <cstdlib>

#include "shell/main_window.h"
#include "platform/qt/window_fixture.h"

namespace quorbel::testing {
namespace {

double ExpectedScale() {
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  return factor != nullptr && *factor != '\0' ? std::atof(factor) : 1.0;
}

class ScaleTest : public WindowTest {};

TEST_F(ScaleTest, TheWindowDrawsAtTheScreensResolution) {
  EXPECT_DOUBLE_EQ(Window()->devicePixelRatioF(), ExpectedScale());
  const QImage image = Window()->grab().toImage();
  EXPECT_EQ(image.width(), qRound(Window()->width() * ExpectedScale()));
  EXPECT_EQ(image.height(), qRound(Window()->height() * ExpectedScale()));
}

TEST_F(ScaleTest, EveryCaptionFitsItsControl) {
  for (const UnitDescription& control : MainWindowDescription().controls) {
    QWidget* widget = Widget(control.unit);
    SCOPED_TRACE(widget->objectName().toStdString() + " " + std::to_string(static_cast<int>(control.unit)));
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      // The size the style needs for the caption, its padding and border.
      EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
      EXPECT_LE(button->sizeHint().height(), button->height()) << button->text().toStdString();
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
      const QFontMetrics metrics(frame->font());
      EXPECT_LE(metrics.horizontalAdvance(frame->title()) + 7 + 4, frame->width()) << frame->title().toStdString();
      // The box inside leaves the caption's letters above their baseline.
      for (QWidget* child : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisible()) continue;
        EXPECT_GE(child->geometry().top(), metrics.ascent() - 1) << frame->title().toStdString();
      }
    }
  }
}

TEST_F(ScaleTest, NoControlOverlapsAnother) {
  const auto& controls = MainWindowDescription().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      if (controls[i].parent != controls[j].parent) continue;  // a box lies inside its frame
      SCOPED_TRACE(std::to_string(static_cast<int>(controls[i].unit)) + " and " +
                   std::to_string(static_cast<int>(controls[j].unit)));
      EXPECT_FALSE(Widget(controls[i].unit)->geometry().intersects(Widget(controls[j].unit)->geometry()));
    }
  }
}

}  // namespace
}  // namespace quorbel::testing
