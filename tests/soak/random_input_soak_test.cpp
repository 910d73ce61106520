// A long random run of user input on the real main window, as start-up builds it, on
// Qt's offscreen platform: typing (ASCII, Chinese committed by an input
// method, control characters), pastes, Tab, Shift+Tab, Enter, Backspace and
// clicks on "转换" and "反转", through the same events a user's keyboard and
// mouse produce.
//
// The run keeps its own account of what each box must hold and where the
// focus must be, worked out from the input alone: typed code page characters
// give their bytes, others "?", Enter CR LF; "转换" gives the listing of the
// text box (listing_rules.h); "反转" gives the text the listing spells, up to
// its first zero byte.  After every step the window must be alive, both boxes
// must hold exactly those bytes and show them, the focus must be where the
// keyboard put it, and a warning must have opened exactly when a source box
// was empty.  "转换" followed by "反转" must give back the text byte for byte.
//
// In-process rather than through the real binary under a virtual display:
// the bytes of both boxes can be compared after every step, an input
// method's commit can be sent, and thousands of steps fit in a minute.  The
// program as a separate process is driven by tests/e2e.
//
// Bounded: QUORBEL_SOAK_STEPS steps (default 20000) or QUORBEL_SOAK_SECONDS
// (default 60), whichever ends first.  The seed comes from QUORBEL_SOAK_SEED,
// or is drawn at random; it is printed at the start and with every failure,
// and the same seed repeats the same run.  A step that does not return
// within a minute ends the process with the seed and the step.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "listing_rules.h"
#include "platform/qt/view_text.h"
#include "url_recorder.h"
#include "platform/qt/window_fixture.h"

namespace quorbel {
namespace {

using testing::Commit;
using testing::ExpectedListing;
using testing::ExpectedText;
using testing::MessageBoxWatcher;
using testing::ProcessEvents;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// A character to type and the bytes the box must keep for it.
struct Typed {
  QString text;
  std::string bytes;
};

// Characters of code page 936 taken from the code page itself: the
// first-level hanzi of GB 2312 (B0A1-D6FE), each of which has one code.
// iconv decodes them here, apart from the box's own tables.
class Hanzi {
 public:
  Hanzi() {
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    for (int lead = 0xB0; lead <= 0xD6; ++lead) {
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char16_t out[2] = {};
        char* in_ptr = in;
        char* out_ptr = reinterpret_cast<char*>(out);
        std::size_t in_left = 2;
        std::size_t out_left = sizeof out;
        if (cd != reinterpret_cast<iconv_t>(-1) &&
            iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1) &&
            out_left == 2) {
          chars_.push_back({QString(QChar(out[0])), std::string(in, 2)});
        }
      }
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  const std::vector<Typed>& chars() const { return chars_; }

 private:
  std::vector<Typed> chars_;
};

// Characters the code page does not have: each becomes one "?".
const Typed kForeign[] = {
    {QString::fromUtf16(u"\u0E01"), "?"},      // Thai
    {QString::fromUtf16(u"\u05D0"), "?"},      // Hebrew
    {QString::fromUtf16(u"\uAC00"), "?"},      // Hangul
    {QString::fromUtf16(u"\U0001F600"), "?"},  // beyond the BMP: two UTF-16 units, one "?"
};

class RandomUser {
 public:
  explicit RandomUser(std::uint64_t seed) : seed_(seed), random_(seed) {}

  // One step: does something a user does, and updates the account of what
  // the boxes must hold, where the focus is and which warnings opened.
  void Step(int number) {
    step_ = number;
    const Unit focus = focus_;
    const bool in_box = focus == Unit::编辑框1 || focus == Unit::编辑框2;
    // After "转换", "反转" often follows at once, as a user checks a listing.
    if (converted_ && Chance(0.4)) return ClickCommand(Unit::按钮2);
    const int pick = Uniform(0, 99);
    if (pick < 18) return TypeAscii(focus);
    if (pick < 28) return in_box ? TypeByInputMethod() : TypeAscii(focus);
    if (pick < 36) return Paste(focus);
    if (pick < 42) return PressEnter(focus);
    if (pick < 50) return TypeControlCharacter(focus);
    if (pick < 55) return PressBackspace(focus);
    if (pick < 66) return MoveFocus(true);
    if (pick < 74) return MoveFocus(false);
    if (pick < 87) return ClickCommand(Unit::按钮1);
    return ClickCommand(Unit::按钮2);
  }

  // What every step must leave behind.
  void Check() {
    ProcessEvents();
    ActivateAfterAWarning();
    QWidget* window = qt::MainWindow();
    ASSERT_NE(window, nullptr) << "the window is gone";
    ASSERT_TRUE(window->isVisible()) << "the window is hidden";
    for (const auto& [unit, expected] : {std::pair{Unit::编辑框1, &text_}, std::pair{Unit::编辑框2, &hex_}}) {
      qt::EditBox* box = qt::FindEditBox(unit);
      ASSERT_NE(box, nullptr);
      ASSERT_EQ(Hexed(ReadBoxText(unit)), Hexed(*expected))
          << (unit == Unit::编辑框1 ? "the text box" : "the Hex box") << " holds other bytes";
      ASSERT_TRUE(box->ViewIsCurrent());
      ASSERT_EQ(box->toPlainText(), qt::ViewOf(*expected)) << "the box shows other bytes";
    }
    ASSERT_EQ(testing::WindowTest::Focused(), std::optional<Unit>(focus_)) << "the focus is elsewhere";
    ASSERT_EQ(static_cast<int>(watcher_.boxes().size()), warnings_) << "a warning opened, or did not";
    ASSERT_TRUE(urls_.urls.isEmpty()) << "the home page was opened";
    // A widget left behind by a step (a message box, say) stays reachable
    // through Qt's list of widgets, where no leak checker counts it.
    ASSERT_EQ(QApplication::allWidgets().size(), widgets_) << "widgets were left behind";
  }

  // What the run did, for the closing line.
  std::string Summary() const {
    return std::to_string(commands_) + " commands, " + std::to_string(round_trips_) +
           " convert-reverse round trips, " + std::to_string(warnings_) + " warnings";
  }

  std::string Describe() const {
    std::string out = "seed " + std::to_string(seed_) + " (QUORBEL_SOAK_SEED), step " +
                      std::to_string(step_) + "; the last steps:";
    for (const std::string& line : log_) out += "\n    " + line;
    return out;
  }

  void Start() {
    QDesktopServices::setUrlHandler("https", &urls_, "Open");
    QDesktopServices::setUrlHandler("http", &urls_, "Open");
    SetBoxText(Unit::编辑框1, "");
    SetBoxText(Unit::编辑框2, "");
    QApplication::setActiveWindow(qt::MainWindow());
    qt::FindControl(Unit::编辑框1)->setFocus();
    ProcessEvents();
    widgets_ = QApplication::allWidgets().size();
  }

  void Stop() {
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
  }

 private:
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  template <class T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<std::size_t>(Uniform(0, static_cast<int>(N) - 1))];
  }

  static std::string Hexed(std::string_view bytes) { return ExpectedListing(bytes); }

  void Log(std::string line) {
    log_.push_back("#" + std::to_string(step_) + " " + std::move(line));
    if (log_.size() > 12) log_.pop_front();
  }

  std::string* BoxBytes(Unit unit) { return unit == Unit::编辑框1 ? &text_ : &hex_; }
  static const char* Name(Unit unit) {
    switch (unit) {
      case Unit::编辑框1: return "text box";
      case Unit::编辑框2: return "Hex box";
      case Unit::按钮1: return "转换";
      case Unit::按钮2: return "反转";
      case Unit::按钮3: return "官网";
      case Unit::按钮4: return "退出";
      default: return "?";
    }
  }

  // Where keys go.  Should nothing have the focus, the main window takes
  // them, and the next check reports the lost focus.
  static QWidget* FocusWidget() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : qt::MainWindow();
  }

  // When a warning box has closed, the offscreen platform, which has no
  // window manager, activates no window; a desktop's window manager gives
  // the activation back to the main window, and Qt the focus to the control
  // that had it.
  static void ActivateAfterAWarning() {
    if (QApplication::activeWindow() != nullptr || qt::MainWindow() == nullptr) return;
    QApplication::setActiveWindow(qt::MainWindow());
    ProcessEvents();
  }

  // Puts the caret where the typed text will go, with the keys a user
  // presses, and returns how the box's bytes take the typed ones.
  enum class Place { kEnd, kStart, kAll };
  Place PlaceCaret() {
    // Keep the boxes short: a box this long is typed over.
    const Place place = BoxBytes(focus_)->size() > 1500 ? Place::kAll
                        : Chance(0.7)                   ? Place::kEnd
                        : Chance(0.5)                   ? Place::kStart
                                                        : Place::kAll;
    const Qt::Key key = place == Place::kEnd ? Qt::Key_End : place == Place::kStart ? Qt::Key_Home : Qt::Key_A;
    QTest::keyClick(FocusWidget(), key, Qt::ControlModifier);
    return place;
  }

  void Insert(Place place, const std::string& bytes) {
    std::string& box = *BoxBytes(focus_);
    switch (place) {
      case Place::kEnd: box += bytes; break;
      case Place::kStart: box = bytes + box; break;
      case Place::kAll: box = bytes; break;
    }
    converted_.reset();
  }

  static const char* PlaceName(Place place) {
    return place == Place::kEnd ? "at the end" : place == Place::kStart ? "at the start" : "over everything";
  }

  void TypeAscii(Unit focus) {
    // On "官网" and "退出" a space would press them; the run never ends
    // the program or opens the browser on purpose.
    const bool space_allowed = focus != Unit::按钮3 && focus != Unit::按钮4;
    std::string typed;
    for (int n = Uniform(1, 8); n > 0; --n) {
      char c = static_cast<char>(Uniform(0x20, 0x7E));
      if (c == ' ' && !space_allowed) c = '_';
      typed += c;
    }
    if (focus == Unit::编辑框1 || focus == Unit::编辑框2) {
      const Place place = PlaceCaret();
      Log("type \"" + typed + "\" " + PlaceName(place) + " of the " + Name(focus));
      QTest::keyClicks(FocusWidget(), QString::fromLatin1(typed));
      Insert(place, typed);
      return;
    }
    // On a button only a space does anything: it presses the button.
    Log("type \"" + typed + "\" on " + Name(focus));
    for (char c : typed) {
      QTest::keyClicks(FocusWidget(), QString(QChar(c)));
      if (c == ' ') {
        CommandRan(focus);
        ActivateAfterAWarning();
      }
    }
  }

  Typed RandomCharacters(int count, bool with_line_breaks) {
    static const Hanzi hanzi;
    // A line break in any of its forms, or a control character, which a
    // paste keeps as its byte.
    static const Typed kBreaks[] = {
        {QString::fromLatin1("\n"), "\r\n"},   {QString::fromLatin1("\r\n"), "\r\n"},
        {QString::fromLatin1("\r"), "\r\n"},   {QString::fromUtf16(u"\u2029"), "\r\n"},
        {QString::fromLatin1("\t"), "\t"},      {QString(QChar(0x07)), "\x07"},
        {QString(QChar(0x1B)), "\x1B"},         {QString(QChar(0x01)), "\x01"},
        {QString(QChar(0x7F)), "\x7F"},
    };
    Typed out;
    const auto append = [&out](const Typed& piece) {
      // A CR that ends one piece and an LF that starts the next would be one
      // line break, not two.
      if (out.text.endsWith(u'\r') && piece.text.startsWith(u'\n')) {
        out.text += u'.';
        out.bytes += '.';
      }
      out.text += piece.text;
      out.bytes += piece.bytes;
    };
    for (int i = 0; i < count; ++i) {
      const int kind = Uniform(0, 9);
      if (kind < 5 && !hanzi.chars().empty()) {
        append(hanzi.chars()[static_cast<std::size_t>(Uniform(0, static_cast<int>(hanzi.chars().size()) - 1))]);
      } else if (kind < 7) {
        const char c = static_cast<char>(Uniform(0x20, 0x7E));
        append({QString(QChar(c)), std::string(1, c)});
      } else if (kind < 8) {
        append(Pick(kForeign));
      } else if (with_line_breaks) {
        append(Pick(kBreaks));
      } else {
        append({QString::fromUtf16(u"\u4E2D"), "\xD6\xD0"});  // 中
      }
    }
    // Nor may a CR at the end join an LF that the box holds after the caret.
    if (out.text.endsWith(u'\r')) append({QString::fromLatin1("."), "."});
    return out;
  }

  void TypeByInputMethod() {
    const Typed typed = RandomCharacters(Uniform(1, 4), false);
    const Place place = PlaceCaret();
    Log("commit " + std::to_string(typed.text.size()) + " UTF-16 units (" + Hexed(typed.bytes) + ") " +
        PlaceName(place) + " of the " + Name(focus_));
    Commit(FocusWidget(), typed.text);
    Insert(place, typed.bytes);
  }

  void Paste(Unit focus) {
    const Typed typed = RandomCharacters(Uniform(1, 12), true);
    QApplication::clipboard()->setText(typed.text);
    if (focus == Unit::编辑框1 || focus == Unit::编辑框2) {
      const Place place = PlaceCaret();
      Log("paste (" + Hexed(typed.bytes) + ") " + PlaceName(place) + " of the " + Name(focus));
      QTest::keyClick(FocusWidget(), Qt::Key_V, Qt::ControlModifier);
      Insert(place, typed.bytes);
    } else {
      Log(std::string("paste on ") + Name(focus));
      QTest::keyClick(FocusWidget(), Qt::Key_V, Qt::ControlModifier);
    }
  }

  void PressEnter(Unit focus) {
    const Qt::Key key = Chance(0.8) ? Qt::Key_Return : Qt::Key_Enter;
    if (focus == Unit::编辑框1 || focus == Unit::编辑框2) {
      const Place place = PlaceCaret();
      Log(std::string("Enter ") + PlaceName(place) + " of the " + Name(focus));
      QTest::keyClick(FocusWidget(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      Insert(place, "\r\n");
    } else {
      // No control claims Enter and there is no default button: nothing.
      Log(std::string("Enter on ") + Name(focus));
      QTest::keyClick(FocusWidget(), key);
    }
  }

  // Ctrl with a letter sends a control character (Ctrl+G, BEL); a box keeps
  // no control character typed, and none of these letters is a command of
  // the box (select all, copy, paste, cut, undo, redo and Ctrl+K, which
  // deletes to the paragraph's end, are left out).
  void TypeControlCharacter(Unit focus) {
    static constexpr char kLetters[] = "BDEFGHIJLMNOPQRSTUW";
    const char letter = kLetters[Uniform(0, sizeof kLetters - 2)];
    Log(std::string("Ctrl+") + letter + " on " + Name(focus));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (letter - 'A'), Qt::ControlModifier,
                    QString(QChar(letter - '@')));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (letter - 'A'), Qt::ControlModifier,
                      QString(QChar(letter - '@')));
    QApplication::sendEvent(FocusWidget(), &press);
    QApplication::sendEvent(FocusWidget(), &release);
  }

  // Backspace at the end of a box removes its last character: one byte, or
  // two for CR LF or a two-byte character.  Which one the box holds there
  // depends on how the bytes before it pair up, so the check is that
  // exactly the last character went.
  void PressBackspace(Unit focus) {
    if (focus != Unit::编辑框1 && focus != Unit::编辑框2) {
      Log(std::string("Backspace on ") + Name(focus));
      QTest::keyClick(FocusWidget(), Qt::Key_Backspace);
      return;
    }
    QTest::keyClick(FocusWidget(), Qt::Key_End, Qt::ControlModifier);
    Log(std::string("Backspace at the end of the ") + Name(focus));
    QTest::keyClick(FocusWidget(), Qt::Key_Backspace);
    std::string& before = *BoxBytes(focus);
    if (before.empty()) return;
    const std::string after(ReadBoxText(focus));
    const std::size_t gone = before.size() - std::min(before.size(), after.size());
    const bool pair_gone = gone == 2 && (before.ends_with("\r\n") ||
                                         static_cast<unsigned char>(before[before.size() - 2]) >= 0x81);
    ASSERT_TRUE(before.starts_with(after) && (gone == 1 || pair_gone))
        << "Backspace removed more or less than the last character: " << Hexed(before) << "-> "
        << Hexed(after);
    before = after;
    converted_.reset();
  }

  void MoveFocus(bool forward) {
    static const Unit kCycle[] = {Unit::编辑框1, Unit::编辑框2, Unit::按钮1, Unit::按钮2, Unit::按钮3, Unit::按钮4};
    int at = 0;
    while (kCycle[at] != focus_) ++at;
    const Unit next = kCycle[(at + (forward ? 1 : 5)) % 6];
    Log(std::string(forward ? "Tab" : "Shift+Tab") + " from " + Name(focus_));
    if (forward) {
      QTest::keyClick(FocusWidget(), Qt::Key_Tab);
    } else {
      QTest::keyClick(FocusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
    focus_ = next;
  }

  void ClickCommand(Unit button) {
    Log(std::string("click ") + Name(button));
    testing::WindowTest::ClickAsUser(button);
    focus_ = button;  // a click gives a button the focus
    CommandRan(button);
  }

  // The account of a command: what "转换" or "反转" must have done.
  void CommandRan(Unit button) {
    ++commands_;
    if (button == Unit::按钮1) {
      if (text_.empty()) {
        ++warnings_;  // "Text内容不能为空"; nothing changes
        converted_.reset();
        return;
      }
      hex_ = ExpectedListing(text_);
      converted_ = text_;
      return;
    }
    if (hex_.empty()) {
      ++warnings_;  // "Hex内容不能为空"
      converted_.reset();
      return;
    }
    const std::string result = ExpectedText(hex_);
    if (converted_) {
      // Back to back with "转换": the text comes back byte for byte (a box
      // holds no zero byte, and the listing holds every byte of the text).
      const std::string actual(ReadBoxText(Unit::编辑框1));
      ASSERT_EQ(Hexed(actual), Hexed(*converted_)) << "转换 then 反转 did not give the text back";
      ++round_trips_;
    }
    text_ = result;
    converted_.reset();
  }

  const std::uint64_t seed_;
  std::mt19937_64 random_;
  int step_ = 0;
  std::deque<std::string> log_;

  std::string text_, hex_;
  Unit focus_ = Unit::编辑框1;
  int warnings_ = 0;
  int commands_ = 0;
  int round_trips_ = 0;
  qsizetype widgets_ = 0;
  std::optional<std::string> converted_;  // the text "转换" last read, while nothing changed since
  MessageBoxWatcher watcher_;
  testing::UrlRecorder urls_;
};

// Ends the process when a step hangs, saying which seed and step it was.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Run(); }) {}
  ~Watchdog() {
    stop_ = true;
    thread_.join();
  }
  // A step begins; `where` says how to repeat the run up to it.
  void Progress(std::string where) {
    const std::lock_guard<std::mutex> lock(mutex_);
    where_ = std::move(where);
    last_ = Now();
  }

 private:
  static std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Run() {
    constexpr std::int64_t kStallSeconds = 60;
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const std::lock_guard<std::mutex> lock(mutex_);
      if (Now() - last_ > kStallSeconds) {
        std::fprintf(stderr, "soak: a step has not returned for %llds: %s\n",
                     static_cast<long long>(kStallSeconds), where_.c_str());
        std::fflush(stderr);
        _exit(3);
      }
    }
  }

  std::mutex mutex_;
  std::string where_;
  std::int64_t last_ = Now();
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(RandomInputSoak, TheWindowKeepsEveryByteAndTurnsListingsBack) {
  ASSERT_NE(qt::MainWindow(), nullptr);
  const std::uint64_t seed = EnvNumber("QUORBEL_SOAK_SEED", std::random_device{}());
  const auto steps = static_cast<int>(EnvNumber("QUORBEL_SOAK_STEPS", 20000));
  const auto seconds = static_cast<double>(EnvNumber("QUORBEL_SOAK_SECONDS", 60));
  std::printf("soak: seed %llu, up to %d steps or %.0f s (QUORBEL_SOAK_SEED, _STEPS, _SECONDS)\n",
              static_cast<unsigned long long>(seed), steps, seconds);
  std::fflush(stdout);

  RandomUser user(seed);
  user.Start();
  Watchdog watchdog;
  const auto start = std::chrono::steady_clock::now();
  int done = 0;
  for (; done < steps; ++done) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) break;
    watchdog.Progress("seed " + std::to_string(seed) + ", step " + std::to_string(done + 1));
    user.Step(done + 1);
    if (!::testing::Test::HasFatalFailure()) user.Check();
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << user.Describe();
      break;
    }
  }
  user.Stop();
  std::printf("soak: %d steps in %.1f s (%s), seed %llu\n", done,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              user.Summary().c_str(), static_cast<unsigned long long>(seed));
  EXPECT_GT(done, 0);
}

}  // namespace
}  // namespace quorbel
