// The window at the screen's scale factor (QT_SCALE_FACTOR: the test runs
// at 1, 1.5 and 2) and under the desktop's font and theme: it draws at the
// screen's resolution, every caption is whole inside its control in the
// control's own font, and no control overlaps another.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <cstdlib>

#include "shell/main_window.h"
#include "platform/qt/window_fixture.h"

namespace quorbel::testing {
namespace {

double ExpectedScale() {
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  return factor != nullptr && *factor != '\0' ? std::atof(factor) : 1.0;
}

using namespace Qt::StringLiterals;

class ScaleTest : public WindowTest {};

TEST_F(ScaleTest, TheWindowDrawsAtTheScreensResolution) {
  EXPECT_DOUBLE_EQ(Window()->devicePixelRatioF(), ExpectedScale());
  const QImage image = Window()->grab().toImage();
  EXPECT_EQ(image.width(), qRound(Window()->width() * ExpectedScale()));
  EXPECT_EQ(image.height(), qRound(Window()->height() * ExpectedScale()));
  // A picture of the window for a reader to compare, when asked for one.
  if (const char* picture = std::getenv("QUORBEL_WINDOW_PICTURE")) {
    EXPECT_TRUE(image.save(picture));
  }
}

// Where the style puts a frame's caption.
QRect CaptionRect(const QGroupBox* frame) {
  QStyleOptionGroupBox option;
  option.initFrom(frame);
  option.text = frame->title();
  option.textAlignment = frame->alignment();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
}

TEST_F(ScaleTest, EveryCaptionIsWhole) {
  for (const UnitDescription& control : MainWindowDescription().controls) {
    QWidget* widget = Widget(control.unit);
    const QFontMetrics metrics(widget->font());
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      SCOPED_TRACE(button->text().toStdString());
      const QRect inside = button->contentsRect();
      EXPECT_TRUE(inside.contains(metrics.boundingRect(inside, Qt::AlignCenter, button->text())));
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
      SCOPED_TRACE(frame->title().toStdString());
      // The caption's place lies inside the frame, as tall and wide as its
      // letters: a caption taller than the frame's top margin is cut.
      const QRect caption = CaptionRect(frame);
      EXPECT_TRUE(frame->rect().contains(caption)) << caption.top() << " " << caption.height();
      EXPECT_GE(caption.height(), metrics.height());
      EXPECT_GE(caption.width(), metrics.horizontalAdvance(frame->title()));
    }
  }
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

// The same checks under the desktop's own settings, as qt6ct gives them to
// every Qt program: its font made larger, and a dark theme with Fusion.  Each
// row runs the ScaleTest cases again in a process of their own, under the
// qt6ct platform theme with the row's settings, and leaves a picture of the
// window in this test's folder: window-<row>.png.
TEST(DesktopSettingsTest, EveryCaptionStaysWholeUnderTheDesktopsFontAndTheme) {
  const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platformthemes/libqt6ct.so"_s;
  if (!QFile::exists(plugin)) GTEST_SKIP() << "qt6ct is not installed";
  struct Row {
    const char* name;
    const char* appearance;  // qt6ct.conf's [Appearance] lines
    int points;              // the desktop's font size, 0 for qt6ct's default
  };
  const Row rows[] = {
      {"default", "", 0},
      {"font-16pt", "", 16},
      {"font-20pt", "", 20},
      {"dark", "style=Fusion\ncustom_palette=true\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath(u"qt6ct"_s));
    QFile file(config.filePath(u"qt6ct/qt6ct.conf"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("[Appearance]\n") + row.appearance);
    if (row.points != 0) {
      const QByteArray font = "\"Sans Serif," + QByteArray::number(row.points) + ",-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"";
      file.write("[Fonts]\ngeneral=" + font + "\nfixed=" + font + "\n");
    }
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORMTHEME"_s, u"qt6ct"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, config.path());
    environment.insert(u"QUORBEL_WINDOW_PICTURE"_s,
                       QCoreApplication::applicationDirPath() + u"/window-%1.png"_s.arg(QString::fromUtf8(row.name)));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=ScaleTest.*"_s});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
  }
}

}  // namespace
}  // namespace quorbel::testing
