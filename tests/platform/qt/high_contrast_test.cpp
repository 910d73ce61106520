// The skin under a high-contrast theme, on real widgets on the offscreen
// platform: the application's palette is set to a theme's, the skin is
// switched on, and what the controls draw is read back from their pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "platform/platform.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/qt_support.h"

namespace quorbel::qt {
namespace {

// A palette of a theme: one background and one text colour for the window,
// the boxes and the buttons, and the selection's pair.
QPalette ThemePalette(QColor background, QColor text, QColor highlight, QColor highlighted_text) {
  QPalette palette;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, background);
    palette.setColor(group, QPalette::Base, background);
    palette.setColor(group, QPalette::Button, background);
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::ButtonText, text);
    palette.setColor(group, QPalette::Highlight, highlight);
    palette.setColor(group, QPalette::HighlightedText, highlighted_text);
  }
  return palette;
}

// Windows' "High Contrast Black" and "High Contrast White" themes.
QPalette HighContrastBlack() { return ThemePalette(Qt::black, Qt::white, QColor(0x1a, 0xeb, 0xff), Qt::black); }
QPalette HighContrastWhite() { return ThemePalette(Qt::white, Qt::black, QColor(0x37, 0x00, 0x6e), Qt::white); }

const QColor kSchemeMain(123, 158, 189);  // scheme 1's main colour

// The box, a button and a frame, as the main window holds them.
class HighContrastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_palette_ = QApplication::palette();
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    frame_ = new QGroupBox(QStringLiteral("TEXT"));
    auto* frame_layout = new QVBoxLayout(frame_);
    box_ = new EditBox;
    // The window gives a box black text on white (platform/qt/window.cpp);
    // the skin's colours must win over those.
    QPalette box_palette = box_->palette();
    box_palette.setColor(QPalette::Text, Qt::black);
    box_palette.setColor(QPalette::Base, Qt::white);
    box_->setPalette(box_palette);
    box_->setMinimumSize(200, 60);
    frame_layout->addWidget(box_);
    button_ = new QPushButton(QStringLiteral("OK"));
    button_->setMinimumSize(88, 24);
    layout->addWidget(frame_);
    layout->addWidget(button_);
    window_->show();
    testing::ProcessEvents();
  }
  void TearDown() override {
    platform::SkinOff();
    QApplication::setPalette(saved_palette_);
    window_.reset();
    testing::ProcessEvents();
  }

  static QColor Pixel(QWidget* widget, int x, int y) {
    testing::ProcessEvents();
    return widget->grab().toImage().pixelColor(x, y);
  }
  static QColor LeftEdge(QWidget* widget) { return Pixel(widget, 0, widget->height() / 2); }

  QPalette saved_palette_;
  std::unique_ptr<QWidget> window_;
  QGroupBox* frame_ = nullptr;
  EditBox* box_ = nullptr;
  QPushButton* button_ = nullptr;
};

// Which palettes count as high contrast: the box's frame shows it, drawn in
// the scheme's main colour or in the theme's text colour.
TEST_F(HighContrastTest, ThePaletteTellsAHighContrastTheme) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  ASSERT_NE(fusion, nullptr);
  struct Case {
    const char* name;
    QPalette palette;
    bool high_contrast;
  } const cases[] = {
      {"Fusion's own light palette", fusion->standardPalette(), false},
      {"a dark theme with a blue selection",
       ThemePalette(QColor(0x2b, 0x2b, 0x2b), QColor(0xee, 0xee, 0xee), QColor(0x30, 0x8c, 0xc6), Qt::white), false},
      {"grey on grey", ThemePalette(QColor(0x80, 0x80, 0x80), QColor(0x30, 0x30, 0x30), Qt::black, Qt::white),
       false},
      {"High Contrast Black", HighContrastBlack(), true},
      {"High Contrast White", HighContrastWhite(), true},
      {"yellow on black, a black selection on green",
       ThemePalette(Qt::black, Qt::yellow, QColor(0x00, 0xff, 0x00), Qt::black), true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    QApplication::setPalette(test.palette);
    platform::SkinOn(1);
    EXPECT_EQ(LeftEdge(box_), test.high_contrast ? test.palette.color(QPalette::Text) : kSchemeMain);
    platform::SkinOff();
  }
}

// Which colours a widget shows anywhere.
bool Shows(QWidget* widget, const QColor& colour) {
  testing::ProcessEvents();
  const QImage image = widget->grab().toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) == colour) return true;
    }
  }
  return false;
}

TEST_F(HighContrastTest, EveryControlTakesTheThemesColours) {
  // Yellow on black, a green selection: colours that neither the window
  // description (black on white) nor the scheme has.
  const QPalette theme = ThemePalette(Qt::black, Qt::yellow, Qt::green, Qt::black);
  QApplication::setPalette(theme);
  platform::SkinOn(1);
  box_->Model().SetText("WWWWWWWW");
  box_->SyncView();
  QApplication::setActiveWindow(window_.get());
  box_->setFocus();

  // The box: its frame and text in the theme's text colour, its background
  // the theme's, and nothing of the description's white, which no blend of
  // the theme's colours makes.
  EXPECT_EQ(LeftEdge(box_), theme.color(QPalette::Text));
  EXPECT_EQ(Pixel(box_, box_->width() / 2, box_->height() - 4), theme.color(QPalette::Base));
  EXPECT_TRUE(Shows(box_, theme.color(QPalette::Text)));
  EXPECT_FALSE(Shows(box_, Qt::white));
  // The selection in the theme's highlight.
  box_->selectAll();
  EXPECT_TRUE(Shows(box_, theme.color(QPalette::Highlight)));
  EXPECT_FALSE(Shows(box_, Qt::white));

  // A button: flat, its face and border the theme's button colours.
  EXPECT_EQ(LeftEdge(button_), theme.color(QPalette::ButtonText));
  EXPECT_EQ(Pixel(button_, 4, button_->height() - 4), theme.color(QPalette::Button));
  EXPECT_EQ(Pixel(button_, button_->width() - 5, 4), theme.color(QPalette::Button));
  EXPECT_FALSE(Shows(button_, Qt::white));
  // A frame: its line in the window's text colour.
  EXPECT_EQ(LeftEdge(frame_), theme.color(QPalette::WindowText));
}

// The user switches themes while the program runs: the skin follows, both
// ways.
TEST_F(HighContrastTest, TheSkinFollowsAChangeOfTheme) {
  platform::SkinOn(1);
  EXPECT_EQ(LeftEdge(box_), kSchemeMain);
  const QPalette theme = HighContrastWhite();
  QApplication::setPalette(theme);
  EXPECT_EQ(LeftEdge(box_), theme.color(QPalette::Text));
  EXPECT_EQ(LeftEdge(button_), theme.color(QPalette::ButtonText));
  QApplication::setPalette(saved_palette_);
  EXPECT_EQ(LeftEdge(box_), kSchemeMain);
  // With the skin off, a change of theme puts no skin back.
  platform::SkinOff();
  QApplication::setPalette(theme);
  testing::ProcessEvents();
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

}  // namespace
}  // namespace quorbel::qt
