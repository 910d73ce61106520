// One measurement of a large input, in a process of its own so that the
// peak resident memory it prints is its own.  MIB is the size of the text;
// its listing is three times as long, on one line.
//
//   convert MIB          the real window: the text box holds the text (as a
//                        paste leaves it, shown); "转换" is clicked; until the
//                        listing is shown and painted
//   reverse MIB          the real window: the Hex box is given the listing;
//                        "反转" is clicked; until the text is shown and painted
//   reverse-lines MIB    the same with the listing in lines of 1024 pieces,
//                        each line break inside a piece ("4\r\n1"), which
//                        reads as the same bytes
//   floor-listing MIB    Qt alone: a plain QPlainTextEdit of the box's size
//   floor-text MIB       given the listing, or the text, with setPlainText,
//   floor-both MIB       or two of them given both (what the window shows at
//   floor-both-lines MIB the end of either command; the listing in lines as
//                        above), until painted
//
// After either command, what a user does next in both boxes, each timed
// until painted: a keystroke at the top, Page Down, Ctrl+A, Ctrl+End, a
// keystroke at the end and a click in the middle of the box; then, after
// Ctrl+Home and another keystroke at the top, Ctrl+End and a keystroke at
// the end again.  Printed first, as "keys <box> <ms> ... <ms>" (eight
// figures) for the box that shows the result and the one that held the
// input; then "reader <box> <ms> <ms> <ms>": a screen reader's character,
// word and line at an offset in that box.
//
// Then prints one line: "<mode> <MiB> <outcome> <ms> <peak RSS in KiB>", the
// outcome "ok" when the box holds exactly the expected bytes, or
// "report:<size>" when the program ended in its failure report instead,
// with the size the report names (the process then ends with 255, as the
// program does).  bench/huge_inputs runs these and prints the table.  Figures
// only: nothing here judges a time.
#include <sys/resource.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "bench/sample_text.h"
#include "platform/qt/controls.h"
#include "platform/qt/view_text.h"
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

// The listing, with a line break inside every `fold`-th piece when `fold`
// is not 0.
std::string ListingOf(const std::string& text, std::size_t fold = 0) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string listing;
  listing.reserve(text.size() * 3 + (fold != 0 ? text.size() / fold * 2 : 0));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    listing += kDigits[byte >> 4];
    if (fold != 0 && i % fold == fold - 1) listing += "\r\n";
    listing += kDigits[byte & 0xF];
    listing += ' ';
  }
  return listing;
}

std::chrono::steady_clock::time_point g_start;
const char* g_mode = "";
std::size_t g_mib = 0;

// Should the failure report open, prints the outcome and closes it; the
// program then ends with 255.
void WatchForTheReport() {
  auto* timer = new QTimer(qApp);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box == nullptr || !box->isVisible()) continue;
      const QRegularExpressionMatch size = QRegularExpression(u"分配 ([0-9]+) 字节"_qs).match(box->text());
      std::printf("%s %zu report:%s %.0f %ld\n", g_mode, g_mib,
                  size.hasMatch() ? size.captured(1).toUtf8().constData() : "?", MillisecondsSince(g_start),
                  PeakRssKiB());
      std::fflush(stdout);
      box->buttons().front()->click();
    }
  });
  timer->start();
}

void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

void Click(QWidget* widget, QPoint point) {
  const QPointF local(point);
  const QPointF global(widget->mapToGlobal(point));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// Keeps the compiler from dropping work whose result is otherwise unused.
volatile std::size_t g_sink = 0;

// The keys line for `box` (see the top of the file).
void TimeKeys(const char* name, qt::EditBox* box) {
  box->setFocus();
  Settle();
  SendKey(box, Qt::Key_Home, Qt::ControlModifier);
  Settle();
  const auto current = [box] { return box->ViewIsCurrent(); };
  const auto timed = [&](const std::function<void()>& action) {
    const double ms = MsUntilPainted(box, action, current);
    Settle();
    return ms;
  };
  const double key_top = timed([&] { SendKey(box, Qt::Key_A, Qt::NoModifier, u"a"_qs); });
  const double page_down = timed([&] { SendKey(box, Qt::Key_PageDown, Qt::NoModifier); });
  const double select_all = timed([&] { SendKey(box, Qt::Key_A, Qt::ControlModifier); });
  const double end = timed([&] { SendKey(box, Qt::Key_End, Qt::ControlModifier); });
  const double key_end = timed([&] { SendKey(box, Qt::Key_B, Qt::NoModifier, u"b"_qs); });
  const double click = timed([&] { Click(box->viewport(), box->viewport()->rect().center()); });
  // Ctrl+End straight after an edit at the top, which may move every later
  // break of the paragraph, and a keystroke there.
  SendKey(box, Qt::Key_Home, Qt::ControlModifier);
  Settle();
  timed([&] { SendKey(box, Qt::Key_C, Qt::NoModifier, u"c"_qs); });
  const double end_after_edit = timed([&] { SendKey(box, Qt::Key_End, Qt::ControlModifier); });
  const double key_end_after_edit = timed([&] { SendKey(box, Qt::Key_D, Qt::NoModifier, u"d"_qs); });
  std::printf("keys %s %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", name, key_top, page_down, select_all, end, key_end,
              click, end_after_edit, key_end_after_edit);
  // What a screen reader asks on every arrow key: the character, the word
  // and the line at an offset, here near the end of the box and in its
  // middle, each the slowest of both.
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(box)->textInterface();
  const int length = text->characterCount();
  double at[3] = {0, 0, 0};
  const QAccessible::TextBoundaryType types[3] = {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                                  QAccessible::LineBoundary};
  for (const int offset : {std::max(0, length - 10), length / 2}) {
    for (int i = 0; i < 3; ++i) {
      int start = 0;
      int stop = 0;
      const auto begun = std::chrono::steady_clock::now();
      g_sink += static_cast<std::size_t>(text->textAtOffset(offset, types[i], &start, &stop).size());
      at[i] = std::max(at[i], std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
    }
  }
  std::printf("reader %s %.3f %.3f %.3f\n", name, at[0], at[1], at[2]);
}

int Ours(bool convert, std::size_t fold) {
  InitRuntime();
  LoadStartupWindow(kMainWindowId);
  qt::EditBox* const text_box = qt::FindEditBox(Unit::编辑框1);
  qt::EditBox* const hex_box = qt::FindEditBox(Unit::编辑框2);
  auto* const button = qobject_cast<QPushButton*>(qt::FindControl(convert ? Unit::按钮1 : Unit::按钮2));
  if (text_box == nullptr || hex_box == nullptr || button == nullptr) return 2;
  WatchForTheReport();

  const std::string text = SampleText(g_mib * kMiB);
  {
    // The source box holds its text as a paste would leave it, shown; then
    // the box's is the one copy of it.
    std::string source = convert ? text : ListingOf(text, fold);
    g_start = std::chrono::steady_clock::now();
    SetBoxText(convert ? Unit::编辑框1 : Unit::编辑框2, source);
  }
  QApplication::setActiveWindow(qt::MainWindow());
  while (!text_box->ViewIsCurrent() || !hex_box->ViewIsCurrent()) QApplication::processEvents();
  Settle();

  qt::EditBox* const target = convert ? hex_box : text_box;
  g_start = std::chrono::steady_clock::now();
  const double ms = MsUntilPainted(target, [&] { button->click(); }, [&] { return target->ViewIsCurrent(); });
  const bool ok = convert ? TextView(ReadBoxText(Unit::编辑框2)) == ListingOf(text)
                          : TextView(ReadBoxText(Unit::编辑框1)) == text;
  const long peak = PeakRssKiB();
  TimeKeys(convert ? "hex" : "text", target);
  TimeKeys(convert ? "text" : "hex", convert ? text_box : hex_box);
  std::printf("%s %zu %s %.0f %ld\n", g_mode, g_mib, ok ? "ok" : "WRONG", ms, peak);
  return ok ? 0 : 1;
}

int Floor(bool text, bool listing, std::size_t fold) {
  // A window of the main window's size with plain edits of the boxes' size
  // and settings.
  QWidget host;
  host.setFixedSize(qt::kClientWidth, qt::kClientHeight);
  const auto make_edit = [&host](Unit unit, int top) {
    const UnitDescription& box = *MainWindowDescription().Find(unit);
    auto* edit = new QPlainTextEdit(&host);
    edit->setGeometry(3, top, box.width, box.height);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return edit;
  };
  QPlainTextEdit* const text_edit = text ? make_edit(Unit::编辑框1, 3) : nullptr;
  QPlainTextEdit* const listing_edit = listing ? make_edit(Unit::编辑框2, 160) : nullptr;
  host.show();
  Settle();

  QString shown_text, shown_listing;
  {
    const std::string sample = SampleText(g_mib * kMiB);
    if (text) shown_text = qt::ViewOf(sample);
    if (listing) shown_listing = qt::ViewOf(ListingOf(sample, fold));
  }
  double ms = 0;
  if (text) ms += MsUntilPainted(text_edit, [&] { text_edit->setPlainText(shown_text); }, [] { return true; });
  if (listing) {
    ms += MsUntilPainted(listing_edit, [&] { listing_edit->setPlainText(shown_listing); }, [] { return true; });
  }
  std::printf("%s %zu ok %.0f %ld\n", g_mode, g_mib, ms, PeakRssKiB());
  return 0;
}

}  // namespace
}  // namespace quorbel::bench

int main(int argc, char** argv) {
  using namespace quorbel::bench;
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: %s convert|reverse|reverse-lines|floor-listing|floor-text|floor-both|floor-both-lines MIB\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  g_mode = argv[1];
  g_mib = std::strtoul(argv[2], nullptr, 10);
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (mode == "convert") return Ours(true, 0);
  if (mode == "reverse") return Ours(false, 0);
  if (mode == "reverse-lines") return Ours(false, 1024);
  if (mode == "floor-listing") return Floor(false, true, 0);
  if (mode == "floor-text") return Floor(true, false, 0);
  if (mode == "floor-both") return Floor(true, true, 0);
  if (mode == "floor-both-lines") return Floor(true, true, 1024);
  std::fprintf(stderr, "unknown mode %s\n", argv[1]);
  return 2;
}
