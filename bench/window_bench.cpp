// Times "转换" and "反转" through the real window, from the command to the
// moment the result is painted, beside the floor: the same result shown by a
// fresh plain QPlainTextEdit of the same size and wrapping.  No box that
// shows its text in Qt can go under that floor, so the ratio says what the
// byte-exact box and the commands cost on top of Qt itself.
//
// Prints figures only; the budgets are printed beside them, never enforced.
//
// Usage: window_bench [KiB...]   (default: 100 1024 10240)
#include <QApplication>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/sample_text.h"
#include "shell/commands.h"
#include "platform/qt/controls.h"
#include "platform/qt/view_text.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/window.h"
#include "shell/box_ops.h"
#include "shell/runtime.h"

namespace quorbel::bench {
namespace {

constexpr double kRatioBudget = 1.3;
constexpr double kGrowthBudget = 12.0;  // time factor for 10 times the input
constexpr double kGiveUpSeconds = 600;

// Counts the paints a widget receives, so that a measurement ends only once
// the new text has been laid out and painted, as a user would see it.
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

// How long a change took to show.
struct Timing {
  double change_ms = 0;  // the call alone, before the event loop runs
  double total_ms = 0;   // until the result is current and painted
};

// Runs `change`, then the event loop until `is_current` holds and `box` has
// been painted since: the time a user waits for the result.
Timing TimeUntilPainted(QAbstractScrollArea* box, const std::function<void()>& change,
                        const std::function<bool()>& is_current) {
  PaintCounter counter(box->viewport());
  const auto start = std::chrono::steady_clock::now();
  change();
  const double change_ms = MillisecondsSince(start);
  do {
    QApplication::processEvents();
    if (MillisecondsSince(start) > kGiveUpSeconds * 1000) {
      std::fprintf(stderr, "window_bench: the box was not painted within %.0f s\n", kGiveUpSeconds);
      std::exit(1);
    }
  } while (!is_current() || counter.Paints() == 0);
  return {change_ms, MillisecondsSince(start)};
}

// Lets everything pending run (view updates, layout, paints) before a
// measurement starts, so that it does not pay for earlier work.
void Settle(const std::function<bool()>& is_current) {
  while (!is_current()) QApplication::processEvents();
  for (int i = 0; i < 3; ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The floor: `shown` set into a fresh plain QPlainTextEdit that has the
// box's size, font and settings, in a shown window of the main window's size.
double FloorMs(const QWidget* box, const QString& shown) {
  QWidget host;
  host.setFixedSize(qt::MainWindow()->size());
  host.setFont(qt::MainWindow()->font());
  auto* edit = new QPlainTextEdit(&host);
  // Unfocused, like the box being filled in ours: a focused edit does more
  // work on every change (about 40% more on a long line), which would flatter
  // the ratio.
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setGeometry(QRect(QPoint(3, 3), box->size()));
  edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  host.show();
  Settle([] { return true; });
  return TimeUntilPainted(edit, [&] { edit->setPlainText(shown); }, [] { return true; }).total_ms;
}

void Fail(const char* what) {
  std::fprintf(stderr, "window_bench: %s\n", what);
  std::exit(1);
}

struct Row {
  std::size_t size = 0;   // the size asked for
  std::size_t bytes = 0;  // the text's bytes, cut on a character boundary
  double command_ms = 0;  // the command alone, included in ours_ms
  double ours_ms = 0;
  double floor_ms = 0;
};

// One command at one size: ours and the floor alternate, medians kept.
Row Measure(bool convert, std::size_t size, int repetitions) {
  const std::string text = SampleText(size);
  const std::string listing = [&] {
    std::string hex;
    hex.reserve(text.size() * 3);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (unsigned char byte : text) hex += {kDigits[byte >> 4], kDigits[byte & 0xF], ' '};
    return hex;
  }();
  const QString floor_text = convert ? QString::fromLatin1(listing) : qt::ViewOf(text);
  qt::EditBox* const text_box = qt::FindEditBox(Unit::编辑框1);
  qt::EditBox* const hex_box = qt::FindEditBox(Unit::编辑框2);
  qt::EditBox* const target = convert ? hex_box : text_box;
  const auto boxes_current = [&] { return text_box->ViewIsCurrent() && hex_box->ViewIsCurrent(); };

  std::vector<double> command, ours, floor;
  for (int rep = 0; rep < repetitions; ++rep) {
    // Both start from an empty target, as the fresh floor does.
    if (convert) {
      SetBoxText(Unit::编辑框1, text);
      SetBoxText(Unit::编辑框2, "");
    } else {
      SetBoxText(Unit::编辑框2, listing);
      SetBoxText(Unit::编辑框1, "");
    }
    // The window is active, and the focus is where a click on the command's
    // button leaves it.
    QApplication::setActiveWindow(qt::MainWindow());
    qt::FindControl(convert ? Unit::按钮1 : Unit::按钮2)->setFocus();
    Settle(boxes_current);
    const Timing timing = TimeUntilPainted(
        target, [&] { convert ? ConvertCommand() : ReverseCommand(); },
        [&] { return target->ViewIsCurrent(); });
    command.push_back(timing.change_ms);
    ours.push_back(timing.total_ms);
    // A wrong result would make the figures meaningless.
    if (convert && TextView(ReadBoxText(Unit::编辑框2)) != listing) Fail("convert gave a wrong listing");
    if (!convert && TextView(ReadBoxText(Unit::编辑框1)) != text) Fail("reverse gave a wrong text");

    // The floor, too, starts just after a result as large as its own was
    // released (ours after the last floor's), so both find the heap alike.
    SetBoxText(convert ? Unit::编辑框2 : Unit::编辑框1, "");
    Settle(boxes_current);
    floor.push_back(FloorMs(target, floor_text));
  }
  return {size, text.size(), Median(command), Median(ours), Median(floor)};
}

void PrintTable(const char* title, const std::vector<Row>& rows) {
  std::printf("\n%s\n", title);
  std::printf("  %-8s %10s %11s %10s %10s %11s %7s\n", "size", "bytes", "command ms", "ours ms",
              "floor ms", "ours/floor", "budget");
  for (const Row& row : rows) {
    const double ratio = row.ours_ms / row.floor_ms;
    std::printf("  %-8s %10zu %11.1f %10.1f %10.1f %11.2f %7s\n", SizeName(row.size).c_str(), row.bytes,
                row.command_ms, row.ours_ms, row.floor_ms, ratio, ratio <= kRatioBudget ? "ok" : "OVER");
  }
  std::printf("  (command ms: the command call alone, before the event loop; included in ours ms)\n");
  std::printf("  growth for 10x input (budget <= about %.0fx):\n", kGrowthBudget);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const double ours = rows[i].ours_ms / rows[i - 1].ours_ms;
    const double floor = rows[i].floor_ms / rows[i - 1].floor_ms;
    std::printf("    %-7s -> %-7s ours %6.1fx  floor %6.1fx  %s\n", SizeName(rows[i - 1].size).c_str(),
                SizeName(rows[i].size).c_str(), ours, floor, ours <= kGrowthBudget ? "ok" : "OVER");
  }
}

int Run(const std::vector<std::size_t>& sizes_kib) {
  // The main window as the program's start-up builds and shows it.
  InitRuntime();
  LoadStartupWindow(kMainWindowId);
  if (qt::MainWindow() == nullptr || qt::FindEditBox(Unit::编辑框1) == nullptr ||
      qt::FindEditBox(Unit::编辑框2) == nullptr || qt::FindControl(Unit::按钮1) == nullptr ||
      qt::FindControl(Unit::按钮2) == nullptr) {
    Fail("the main window or its boxes were not built");
  }
  QApplication::setActiveWindow(qt::MainWindow());
  Settle([] { return true; });

  struct Size {
    std::size_t bytes;
    int repetitions;
  };
  std::vector<Size> sizes;
  for (std::size_t kib : sizes_kib) sizes.push_back({kib * kKiB, kib >= 10 * 1024 ? 3 : 5});
  if (sizes.empty()) sizes = {{100 * kKiB, 5}, {1 * kMiB, 5}, {10 * kMiB, 3}};

  std::printf("window_bench: command + events until the box is current and painted,\n");
  std::printf("beside setPlainText on a fresh plain QPlainTextEdit (the floor); medians\n");
  std::printf("of 5 runs (3 at 10 MiB); ratio budget <= %.2f\n", kRatioBudget);
  std::fflush(stdout);

  std::vector<Row> convert_rows, reverse_rows;
  for (const Size& size : sizes) {
    convert_rows.push_back(Measure(true, size.bytes, size.repetitions));
    reverse_rows.push_back(Measure(false, size.bytes, size.repetitions));
    std::fprintf(stderr, "  measured %s\n", SizeName(size.bytes).c_str());
  }
  PrintTable("convert (text box -> Hex box)", convert_rows);
  PrintTable("reverse (Hex box -> text box)", reverse_rows);
  return 0;
}

}  // namespace
}  // namespace quorbel::bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  QApplication app(argc, argv);
  std::vector<std::size_t> sizes_kib;
  for (int i = 1; i < argc; ++i) sizes_kib.push_back(static_cast<std::size_t>(std::strtoull(argv[i], nullptr, 10)));
  return quorbel::bench::Run(sizes_kib);
}
