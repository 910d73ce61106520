// Where the caret goes on the keys and clicks that follow the text's lines
// and words, once for every platform's box view: End on a line the view
// broke, the line a screen reader reads at an offset, and the stops of
// Ctrl+Right, Ctrl+Left and a double click.
//
// Positions are UTF-16 units of the text a view shows, a line break one unit
// ('\n' or a paragraph separator).  Nothing here measures or reads a widget:
// a view hands in its lines and its text, and keeps the answers.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace quorbel::box {

// How a visual line ends.
enum class LineEnd {
  kParagraph,  // at its paragraph's end: a line break or the text's end follows
  kSpace,      // the view broke it after white space, which hangs at its end
  kCut,        // the view broke it after any other character: a run without
               // spaces cut at the edge, or a break between two CJK characters
};

// Where a caret stands.  `at_line_end` tells that it is shown at the end of
// the line it was put on, not at the start of the next one, which begins at
// the same position.
struct CaretPlace {
  int position = 0;
  bool at_line_end = false;
  bool operator==(const CaretPlace&) const = default;
};

// Where End puts the caret on the visual line [start, end) that ends as
// `how` says.  At a paragraph's end: `end`.  After white space: before it,
// at `end` - 1, since `end` shows at the start of the next line.  At a cut:
// after the line's last character, at `end`, shown at the end of this line
// (`at_line_end`), so that Shift+End selects the whole line and typing goes
// after it.  An empty line keeps the caret at its start.
// EndOfLine(0, 36, LineEnd::kCut) -> {36, true}; EndOfLine(0, 9, LineEnd::kSpace) -> {8, false}.
CaretPlace EndOfLine(int start, int end, LineEnd how);

// A span of the text, [start, end).
struct TextSpan {
  int start = 0;
  int end = 0;
  bool operator==(const TextSpan&) const = default;
};

// The visual line that holds a position, as the view breaks the text:
// [start, end), `end` the next line's start, so that a line that ends its
// paragraph holds the line break after it.  A position at a cut belongs to
// the line it starts; the text's end to the last line.
using LineOfPosition = std::function<TextSpan(int position)>;

enum class LineSide { kBefore, kAt, kAfter };

// The line a screen reader asks for at `offset` of a text of `length`
// units: the one that holds it, or the one before or after that.  Offsets
// outside [0, length] are clamped.  Before the first line and after the
// last: an empty span at the text's start or end.
// With lines [0, 4) "abc\n" and [4, 7) "def": LineNear(5, kAt, 7, lines) -> {4, 7};
// LineNear(5, kBefore, 7, lines) -> {0, 4}; LineNear(5, kAfter, 7, lines) -> {7, 7}.
TextSpan LineNear(int offset, LineSide side, int length, const LineOfPosition& line_of);

// A text read in pieces: the units in [from, to), exactly, for 0 <= from
// <= to <= the text's length, valid until the next call.  The word rules ask for bounded pieces only
// (kWordChunkUnits), so that a word of megabytes costs its length and never
// a copy of its whole paragraph at once.
using TextUnits = std::function<std::u16string_view(int from, int to)>;
// Whether a UTF-16 unit belongs to a word: the platform's own idea of a
// letter or a digit (Unicode's), and '_'.  Units, not characters: the halves
// of a pair are not word units.
using IsWordUnit = std::function<bool(char16_t unit)>;

inline constexpr int kWordChunkUnits = 4096;

// Where Ctrl+Right stops from `position`: past the rest of the word it is
// in, then past what separates it from the next word, at that word's start
// (or the text's end).  However long the word or the gap.
// In "ab, cd": WordForward(0, ...) -> 4; WordForward(4, ...) -> 6.
int WordForward(int position, int length, const TextUnits& units, const IsWordUnit& is_word);

// Where Ctrl+Left stops: back past what separates `position` from the word
// before it, then to that word's start (or the text's start).
// In "ab, cd": WordBackward(6, ...) -> 4; WordBackward(4, ...) -> 0.
int WordBackward(int position, int length, const TextUnits& units, const IsWordUnit& is_word);

// What a double click at `position` selects: the word around it, however
// long; on no word, the one character there (a pair of surrogates whole);
// at the text's end, nothing.
// In "ab, cd": WordAt(1, ...) -> {0, 2}; WordAt(2, ...) -> {2, 3}.
TextSpan WordAt(int position, int length, const TextUnits& units, const IsWordUnit& is_word);

// What a double click selects in Qt's editors: a run between white space
// and punctuation (WordStops::kPunctuation's), whatever the script, so a
// Chinese sentence whole with its full-width commas; on punctuation, that
// character; in white space, what comes before it in the paragraph.
// In "don't, go": SeparatedWordAt(1) -> {0, 3}; (3) -> {3, 4}; (6) -> {5, 6}.
TextSpan SeparatedWordAt(int position, int length, const TextUnits& units);

// How Ctrl+Right and Ctrl+Left stop: each platform as its own editor does.
enum class WordStops {
  // The EDIT control and a textarea: from word to word, skipping what lies
  // between (WordForward, WordBackward).
  kWords,
  // Qt's plain-text editor: a run of word characters or a run of
  // punctuation is a stop of its own, white space after it is skipped, and
  // a paragraph's end is a stop; a line break is a step of its own.
  // In "ab, cd": 0 -> 2 -> 4 -> 6 forward; in "ab\ncd": 2 -> 3.
  kPunctuation,
};
int NextWordStop(WordStops stops, int position, int length, const TextUnits& units, const IsWordUnit& is_word);
int PreviousWordStop(WordStops stops, int position, int length, const TextUnits& units,
                     const IsWordUnit& is_word);

}  // namespace quorbel::box
