// Runs the window tests against the real main window, built by the start-up
// steps on Qt's offscreen platform with a 1024 x 768 screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "shell/runtime.h"
#include "platform/qt/window.h"
#include "platform/qt/window_fixture.h"

namespace quorbel::testing {
bool g_skin_on_at_first_show = false;
}

namespace {

// Notes whether the skin is on when the main window is shown the first time.
class FirstShowSpy : public QObject {
 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::Show && target->isWidgetType() &&
        static_cast<QWidget*>(target)->isWindow() && !seen_) {
      seen_ = true;
      quorbel::testing::g_skin_on_at_first_show = !qApp->styleSheet().isEmpty();
    }
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";

  QTemporaryDir config_dir;
  const QString config = config_dir.filePath("screen.json");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1024,
                "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  file.close();
  const QByteArray platform = "offscreen:configfile=" + QFile::encodeName(config);
  setenv("QT_QPA_PLATFORM", platform.constData(), /*overwrite=*/1);

  quorbel::qt::ProgramApplication app(argc, argv);
  FirstShowSpy spy;
  app.installEventFilter(&spy);
  quorbel::InitRuntime();
  quorbel::LoadStartupWindow(quorbel::kMainWindowId);
  app.removeEventFilter(&spy);
  return RUN_ALL_TESTS();
}
