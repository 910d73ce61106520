// What a key costs in the editor every platform's box shares, without a
// window: the box (platform/box/edit_box.h) on a host in memory holds the
// listing of MIB of text (three times as long, on one line, as 转换 leaves
// it), and each of a key, Backspace, Enter and Ctrl+End is timed at the top
// of the box and at its end, each also right after an edit at the other
// end.  A platform's own cost on top (painting a screenful of rows) is its
// benchmark's: bench/huge_inputs on Linux, bench/wine_boxes, bench/browser.
//
//   box_editor_bench [MIB ...]   (default 1 10 64)
//
// Prints figures only: nothing here judges a time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/hex_listing.h"
#include "platform/box/edit_box.h"

namespace quorbel::bench {
namespace {

class Host : public box::BoxHost {
 public:
  bool IsWordUnit(char16_t unit) override { return unit != u' '; }
  std::optional<std::u16string> ClipboardText() override { return std::nullopt; }
  bool ClipboardHasText() override { return false; }
  void SetClipboardText(std::u16string_view) override {}
  void SetAutoScrollTimer(bool) override {}
  void Invalidate() override {}
  void TextChanged(int, std::u16string_view, std::u16string_view) override {}
  void SelectionChanged() override {}
  void ScheduleFlush() override {}
};

double Ms(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The listing of `mib` MiB of the sample's kind of text: "D6 D0 " pieces.
Text Listing(int mib) {
  Text listing;
  const std::size_t bytes = static_cast<std::size_t>(mib) * 1024 * 1024;
  listing.reserve(3 * bytes);
  for (std::size_t i = 0; i < bytes; ++i) listing.append(HexPiece(static_cast<std::uint8_t>(i % 2 ? 0xD0 : 0xD6)));
  return listing;
}

// Each row on a box of its own, given the listing anew: the steps before
// it, untimed, then the timed one.  The box starts as 转换 leaves it, its
// caret at the end.  A key that would make the line longer
// than a box holds (the listing of 64 MiB fills it) is refused, which is
// timed too.
void Run(int mib) {
  const Text listing = Listing(mib);
  const auto key = [](box::BoxEditor& editor, box::BoxKey k, box::Modifiers m = box::kNoModifier) {
    editor.Key(k, m);
  };
  const auto type = [](box::BoxEditor& editor) { editor.Type(u"x"); };
  const auto top = [&](box::BoxEditor& editor) { key(editor, box::BoxKey::kHome, box::kCtrl); };
  const auto end = [&](box::BoxEditor& editor) { key(editor, box::BoxKey::kEnd, box::kCtrl); };
  using Step = std::function<void(box::BoxEditor&)>;
  struct Row {
    const char* name;
    Step before;
    Step timed;
  };
  const Step backspace = [&](box::BoxEditor& editor) { key(editor, box::BoxKey::kBackspace); };
  const Step enter = [&](box::BoxEditor& editor) { key(editor, box::BoxKey::kEnter); };
  const Row rows[] = {
      {"key at the top", top, type},
      {"Backspace at the top", [&](box::BoxEditor& e) { top(e); key(e, box::BoxKey::kRight); }, backspace},
      {"key at the top, after a Backspace there",
       [&](box::BoxEditor& e) { top(e); key(e, box::BoxKey::kRight); backspace(e); }, type},
      {"Enter at the top", top, enter},
      {"Ctrl+End from the top", top, end},
      {"Ctrl+End from the top, after a key at the top", [&](box::BoxEditor& e) { top(e); type(e); }, end},
      {"key at the end", end, type},
      {"Backspace at the end", end, backspace},
      {"Enter at the end", end, enter},
      {"Ctrl+Home from the end", end, top},
      {"key at the top, after Enter at the end", [&](box::BoxEditor& e) { end(e); enter(e); top(e); }, type},
      {"Enter at the top, after one at the end", [&](box::BoxEditor& e) { end(e); enter(e); top(e); }, enter},
      {"Backspace at the end, after one at the top",
       [&](box::BoxEditor& e) { top(e); key(e, box::BoxKey::kRight); backspace(e); end(e); }, backspace},
      {"Ctrl+End, after Enter at the top", [&](box::BoxEditor& e) { top(e); enter(e); }, end},
      {"Ctrl+End, after Backspace at the top",
       [&](box::BoxEditor& e) { top(e); key(e, box::BoxKey::kRight); backspace(e); }, end},
      // The program's selection at the top (EM_SETSEL, say), which does not
      // scroll: the view still shows the end when the key comes.
      {"Backspace at the top, the view at the end",
       [&](box::BoxEditor& e) { end(e); enter(e); e.SetSelection(1, 1); }, backspace},
      {"Ctrl+End, after Enter in the middle", [&](box::BoxEditor& e) {
         e.SetSelection(e.Length() / 2, e.Length() / 2);
         enter(e);
         top(e);
       }, end},
  };
  std::printf("%4d MiB of text: its listing, one line of %zu bytes\n", mib, listing.size());
  for (const Row& row : rows) {
    Host host;
    box::EditBox edit_box(&host, box::Platform::kLinux);
    box::BoxEditor& editor = edit_box.Editor();
    // A box of the window's size: about 40 characters a row, 10 rows.
    editor.Lines().SetMeasure([](char16_t) { return 7.0; }, 56);
    editor.SetGeometry(280, 160, 16);
    edit_box.Model().SetText(listing);
    edit_box.Flush();
    // As 转换 leaves it: its appends scrolled the box to the end, which
    // measured the whole line.
    end(editor);
    row.before(editor);
    const std::size_t before = edit_box.Model().Bytes().size();
    const double ms = Ms([&] { row.timed(editor); });
    const bool changed = edit_box.Model().Bytes().size() != before;
    const bool moves = std::string_view(row.name).find("Ctrl+") == 0;
    std::printf("  %-45s %8.2f ms%s\n", row.name, ms, changed || moves ? "" : "  (refused: the line is full)");
  }
}

}  // namespace
}  // namespace quorbel::bench

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1, 10, 64};
  std::printf("the shared editor on a host in memory; a key's time until the editor has done with it\n");
  for (int mib : sizes) quorbel::bench::Run(mib);
  return 0;
}
