// One measurement of a large input, in a process of its own so that the
// peak resident memory it prints is its own:
//
//   huge_input convert MIB        the real window: the text box holds MIB of
//                                 text; "转换" is clicked; until the listing
//                                 is shown and painted
//   huge_input reverse MIB        the real window: the Hex box holds the
//                                 listing of MIB of text; "反转" is clicked;
//                                 until the text is shown and painted
//   huge_input floor-convert MIB  the floor: Qt alone, a plain QPlainTextEdit
//   huge_input floor-reverse MIB  of the box's size given the same listing
//                                 (or text) with setPlainText, until painted
//
// Prints one line: "<mode> <MiB> <ms> <peak RSS in KiB> <outcome>".  The
// outcome is "ok" when the box holds exactly the expected bytes.  A command
// that cannot get its memory ends in the program's failure report instead,
// which ends the process with 255; bench/huge_inputs runs these and prints
// the table.  Figures only: nothing here judges a time.
#include <sys/resource.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "bench/sample_text.h"
#include "platform/qt/controls.h"
#include "platform/qt/cp936.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/window.h"
#include "shell/box_ops.h"
#include "shell/runtime.h"

namespace quorbel::bench {
namespace {

long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Counts the paints a widget receives: a measurement ends once the result
// has been painted, as a user would see it.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~PaintCounter() override { widget_->removeEventFilter(this); }
  int Paints() const { return paints_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints_;
    return false;
  }

 private:
  QWidget* widget_;
  int paints_ = 0;
};

// Runs `change`, then the event loop until `is_current` holds and `box` has
// been painted since; the milliseconds that took.
double MsUntilPainted(QAbstractScrollArea* box, const std::function<void()>& change,
                      const std::function<bool()>& is_current) {
  PaintCounter counter(box->viewport());
  const auto start = std::chrono::steady_clock::now();
  change();
  do {
    QApplication::processEvents();
  } while (!is_current() || counter.Paints() == 0);
  return MillisecondsSince(start);
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

std::string ListingOf(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string listing(text.size() * 3, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    listing[3 * i] = kDigits[byte >> 4];
    listing[3 * i + 1] = kDigits[byte & 0xF];
  }
  return listing;
}

int Report(const char* mode, std::size_t mib, double ms, bool ok) {
  std::printf("%s %zu %.0f %ld %s\n", mode, mib, ms, PeakRssKiB(), ok ? "ok" : "WRONG");
  return ok ? 0 : 1;
}

int Ours(bool convert, std::size_t mib) {
  InitRuntime();
  LoadStartupWindow(kMainWindowId);
  qt::EditBox* const text_box = qt::FindEditBox(Unit::编辑框1);
  qt::EditBox* const hex_box = qt::FindEditBox(Unit::编辑框2);
  auto* const button = qobject_cast<QPushButton*>(qt::FindControl(convert ? Unit::按钮1 : Unit::按钮2));
  if (text_box == nullptr || hex_box == nullptr || button == nullptr) return 2;

  std::string text = SampleText(mib * kMiB);
  std::string source = convert ? text : ListingOf(text);
  // The source box holds its text as a paste would leave it, shown; then
  // the one copy that the box keeps is all there is of it.
  SetBoxText(convert ? Unit::编辑框1 : Unit::编辑框2, source);
  std::string().swap(source);
  QApplication::setActiveWindow(qt::MainWindow());
  while (!text_box->ViewIsCurrent() || !hex_box->ViewIsCurrent()) QApplication::processEvents();
  Settle();

  qt::EditBox* const target = convert ? hex_box : text_box;
  const double ms = MsUntilPainted(target, [&] { button->click(); }, [&] { return target->ViewIsCurrent(); });
  const bool ok = convert ? TextView(ReadBoxText(Unit::编辑框2)) == ListingOf(text)
                          : TextView(ReadBoxText(Unit::编辑框1)) == text;
  return Report(convert ? "convert" : "reverse", mib, ms, ok);
}

int Floor(bool convert, std::size_t mib) {
  // A window of the main window's size, holding one plain edit of the box's
  // size and settings.
  QWidget host;
  host.setFixedSize(qt::kClientWidth, qt::kClientHeight);
  auto* edit = new QPlainTextEdit(&host);
  const UnitDescription& box = *MainWindowDescription().Find(convert ? Unit::编辑框2 : Unit::编辑框1);
  edit->setGeometry(3, 3, box.width, box.height);
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  host.show();
  Settle();

  QString shown;
  {
    const std::string text = SampleText(mib * kMiB);
    shown = convert ? QString::fromLatin1(ListingOf(text)) : qt::BytesToView(text);
  }
  const double ms = MsUntilPainted(edit, [&] { edit->setPlainText(shown); }, [] { return true; });
  return Report(convert ? "floor-convert" : "floor-reverse", mib, ms, true);
}

}  // namespace
}  // namespace quorbel::bench

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s convert|reverse|floor-convert|floor-reverse MIB\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const std::size_t mib = std::strtoul(argv[2], nullptr, 10);
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  if (mode == "convert" || mode == "reverse") return quorbel::bench::Ours(mode == "convert", mib);
  if (mode == "floor-convert" || mode == "floor-reverse") return quorbel::bench::Floor(mode == "floor-convert", mib);
  std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
  return 2;
}
