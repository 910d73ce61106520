// The box view's drawing: the lines' font, height and width, where a
// position is on screen and which position a point is at, the paint of the
// lines on screen with the selection, the caret and the drop mark, and the
// caret's blinking.
#include "platform/qt/box_view.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextCharFormat>
#include <QTextBlock>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace quorbel::qt {

// At least 1, because VisibleLines and PositionAt divide by it and the paint loop advances by it:
// a height of 0 would keep that loop from ending.
qreal BoxView::LineHeight() const { return std::max<qreal>(1, QFontMetricsF(font()).height()); }

qreal BoxView::Margin() const { return document_->documentMargin(); }

int BoxView::VisibleLines() const {
  // Whole lines only: 105 pixels with a margin of 4 and lines of 16 give 97 / 16, so 6. At least
  // 1, so a page key still moves in a very low view.
  return std::max(1, static_cast<int>((viewport()->height() - 2 * Margin()) / LineHeight()));
}

// Needed whenever the font or the viewport's width changes, as the line breaks depend on both.
// paintEvent turns kerning off in its own font too; the two must agree, or the glyphs would drift
// from the measured places.
void BoxView::Relayout() {
  QFont font = this->font();
  font.setKerning(false);  // each character's advance is its own
  lines_.SetFont(font);
  lines_.SetWidth(std::max<qreal>(1, viewport()->width() - 2 * Margin()));
  viewport()->update();
}

// The rectangle of the character at `position` on `caret_line`, in viewport coordinates. The line
// is passed in because a position at a cut fits two lines. It counts document lines only, so
// cursorRect uses it just when nothing is being composed.
QRect BoxView::PlaceRect(int position, const BoxLines::Line& caret_line) {
  const qreal height = LineHeight();
  BoxLines::Line line = TopLine();
  int row = 0;
  const int rows = VisibleLines() + 1;
  // Walks down from the top line, a little past the view at most, so the cost doesn't grow with
  // the document.
  while (line.start != caret_line.start && row <= rows) {
    // A line that starts beyond the wanted one means that one lies above the view.
    if (line.start > caret_line.start || !lines_.NextLine(&line)) {
      row = -1;
      break;
    }
    ++row;
  }
  if (row < 0 || row > rows) {
    // Outside the view: above it or below it.
    row = caret_line.start < top_ ? -1 : rows + 1;
  }
  const std::u16string_view text = lines_.TextOf(caret_line);
  const auto index = static_cast<std::size_t>(position - caret_line.start);
  const qreal x = Margin() + lines_.XOf(text, index);
  // At the end of the line there is no character to measure, so the width is 1.
  const qreal width = index < text.size() ? lines_.Advance(text[index]) : 1;
  return QRectF(x, Margin() + row * height, std::max<qreal>(1, width), height).toAlignedRect();
}

// A row is either a document line, marked by `composed` -1, or the composition's row of that
// number. When the view starts at the line being composed on, the composition's first row stands
// in its place.
BoxView::Row BoxView::FirstRow(const Composition* composition) {
  const BoxLines::Line line = TopLine();
  if (composition != nullptr && line.start == composition->from) {
    return {{composition->from, composition->PositionOf(composition->RowEnd(0))}, 0};
  }
  return {line, -1};
}

bool BoxView::NextRow(const Composition* composition, Row* row) {
  if (row->composed >= 0) {
    const int next = row->composed + 1;
    if (next < composition->Rows()) {
      *row = {{composition->PositionOf(composition->starts[next]), composition->PositionOf(composition->RowEnd(next))},
              next};
      return true;
    }
    // No place to resume: the composed rows already reach past the view, so nothing after them is
    // needed.
    if (composition->resume < 0) return false;
    BoxLines::Line line = lines_.LineAt(composition->resume);
    // With resume_after, `resume` is the paragraph's end, whose line the composed rows have
    // replaced, so the walk goes on one line further. Otherwise `resume` is itself the start of
    // the line to show next.
    if (composition->resume_after && !lines_.NextLine(&line)) return false;
    *row = {line, -1};
    return true;
  }
  if (!lines_.NextLine(&row->line)) return false;
  if (composition != nullptr && row->line.start == composition->from) *row = FirstRow(composition);
  return true;
}

// `index` is written even when the answer is no, and means something only when it is yes.
bool BoxView::RowHolds(const Composition* composition, const Row& row, int position, int* index) {
  if (row.composed < 0) {
    *index = position - row.line.start;
    // The end belongs to the row only where LineAt agrees. For a line from 0 to 10 that is cut
    // there, position 10 is on the next line; where the paragraph ends at 10, it is on this one.
    return position >= row.line.start &&
           (position < row.line.end || (position == row.line.end && lines_.LineAt(position) == row.line));
  }
  const int at = composition->IndexOf(position);
  const int start = composition->starts[row.composed];
  const int end = composition->RowEnd(row.composed);
  *index = at - start;
  // Likewise for composed rows: only the last one holds its end, and only when it runs to the
  // paragraph's end.
  const bool last = row.composed + 1 == composition->Rows();
  return position >= composition->from && at >= start &&
         (at < end || (at == end && last && composition->resume_after));
}

QString BoxView::RowText(const Composition* composition, const Row& row) {
  if (row.composed < 0) {
    // A deep copy of the line's units, so the text stays valid when lines_ is asked for other
    // lines.
    return QString(reinterpret_cast<const QChar*>(lines_.TextOf(row.line).data()),
                   static_cast<qsizetype>(row.line.end - row.line.start));
  }
  const int start = composition->starts[row.composed];
  return composition->text.mid(start, composition->RowEnd(row.composed) - start);
}

// Unlike PlaceRect, this walks the rows as they are drawn, composition included, until one holds
// the position.
QRect BoxView::CharacterRect(int position) {
  const qreal height = LineHeight();
  std::optional<Composition> composition;
  if (!preedit_.isEmpty()) composition = Compose();
  const Composition* composed = composition ? &*composition : nullptr;
  Row row = FirstRow(composed);
  int row_number = 0;
  int index = 0;
  const int rows = VisibleLines() + 1;
  bool found = false;
  for (; row_number <= rows; ++row_number) {
    if (RowHolds(composed, row, position, &index)) {
      found = true;
      break;
    }
    if (!NextRow(composed, &row)) break;
  }
  if (!found) {
    // Outside the view: above it or below it, measured in its own line.
    row = {lines_.LineAt(position), -1};
    index = position - row.line.start;
    // Just off the view is enough: a rectangle above the top or below the bottom tells the side,
    // not the distance.
    row_number = row.line.start < top_ ? -1 : rows + 1;
  }
  const QString text = RowText(composed, row);
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(text.size())));
  const qreal x = Margin() + lines_.XOf(units, at);
  const qreal width = at < units.size() ? lines_.Advance(units[at]) : 1;
  return QRectF(x, Margin() + row_number * height, std::max<qreal>(1, width), height).toAlignedRect();
}

QRect BoxView::cursorRect() const {
  // The line walk and Compose are not const, while Qt's query for the cursor rectangle is.
  auto* self = const_cast<BoxView*>(this);
  if (preedit_.isEmpty()) {
    // On the line the caret was put on: after End on a cut line, that
    // line's end rather than the next line's start.
    QRect rect = self->PlaceRect(cursor_.position(), self->CaretLine());
    // PlaceRect is as wide as the character; the caret is one pixel.
    rect.setWidth(1);
    return rect;
  }
  // Composing: the composition's own cursor, which the input method's
  // candidate window follows.
  const Composition composition = self->Compose();
  const int composed_row = ComposedCursorRow(composition);
  BoxLines::Line line = self->TopLine();
  int row = 0;
  while (line.start < composition.from && self->lines_.NextLine(&line)) ++row;
  // The walk stops at the first line not before the composed one. If that is another line, the
  // view starts further down.
  if (line.start != composition.from) row = -1;  // the caret's line is above the view
  const int start = composition.starts[composed_row];
  const QString text = composition.text.mid(start, composition.RowEnd(composed_row) - start);
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
  // The caret's index in the composed text, less the row's start. With the composition at 8, its
  // cursor 4 into it and rows starting at 0 and 10, index 12 is on row 1, 2 units in.
  const qreal x = Margin() + self->lines_.XOf(units, static_cast<std::size_t>(composition.caret + preedit_caret_ - start));
  return QRectF(x, Margin() + (row + composed_row) * LineHeight(), 1, LineHeight()).toAlignedRect();
}

// Finds the nearest place for any point: above the text it takes the top line, below it the last
// line there is. It goes by document lines and knows nothing of a composition.
int BoxView::PositionAt(QPoint point) {
  // With a margin of 4 and lines of 16, y 40 gives 36 / 16, so row 2.
  const int row = static_cast<int>(std::floor((point.y() - Margin()) / LineHeight()));
  BoxLines::Line line = TopLine();
  for (int i = 0; i < row && lines_.NextLine(&line); ++i) {
  }
  const std::u16string_view text = lines_.TextOf(line);
  std::size_t index = lines_.IndexAtX(text, point.x() - Margin());
  // A line that the view broke ends before its last character, which is
  // the next line's place otherwise.
  const QTextBlock block = document_->findBlock(line.start);
  if (line.end < block.position() + block.length() - 1 && index == text.size() && index > 0) --index;
  return line.start + static_cast<int>(index);
}

// Draws every row in view, whatever region was asked for. Within a row later layers cover earlier
// ones: the input method's backgrounds, the text, its recoloured parts, the selection, underlines,
// then the caret and drop mark.
void BoxView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  QFont font = this->font();
  font.setKerning(false);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const qreal height = LineHeight();
  const qreal margin = Margin();
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  const QPalette& colours = palette();
  const int from = cursor_.selectionStart();
  const int to = cursor_.selectionEnd();
  const int caret = cursor_.position();
  // While composing, the document's caret is not drawn; the composition has its own further down.
  const bool show_caret = hasFocus() && caret_shown_ && !read_only_ && preedit_.isEmpty();
  std::optional<Composition> composition;
  if (!preedit_.isEmpty()) composition = Compose();
  const Composition* composed = composition ? &*composition : nullptr;

  const BoxLines::Line caret_line = CaretLine();
  Row row = FirstRow(composed);
  // Goes on until a row would start below the viewport, so a last row that shows only in part is
  // painted too.
  for (qreal y = margin; y < viewport()->height(); y += height) {
    const QString text = RowText(composed, row);
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    const auto x_at = [&](int index) {
      return margin + lines_.XOf(units, static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(text.size()))));
    };
    // The index in `text` of a document position in or at the end of the row.
    const auto index_of = [&](int position) {
      return composed != nullptr && row.composed >= 0
                 ? composed->IndexOf(position) - composed->starts[row.composed]
                 : position - row.line.start;
    };
    // The text in runs between tabs, each at its measured place.
    const auto draw_runs = [&] {
      qsizetype run = 0;
      // Runs one past the end so that the last run is drawn too. For "ab\tc" the runs are [0, 2)
      // and [3, 4); the tab itself draws nothing, its width being in the x of what follows.
      for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\t') continue;
        if (i > run) painter.drawText(QPointF(x_at(static_cast<int>(run)), y + metrics.ascent()), text.mid(run, i - run));
        run = i + 1;
      }
    };
    // The composed text's part of this row, as indices in `text`.
    int preedit_from = 0;
    int preedit_to = 0;
    if (row.composed >= 0) {
      const int start = composed->starts[row.composed];
      // With the caret at 8, 5 units composed and rows starting at 0 and 10, the first row has [8,
      // 10) and the second [0, 3). On a row without composed text the range comes out empty or
      // reversed.
      preedit_from = std::max(composed->caret, start) - start;
      preedit_to = std::min(composed->caret + composed->length, composed->RowEnd(row.composed)) - start;
    }
    // The looks the input method asks for, on [a, b) of the composed text.
    const auto for_each_format = [&](auto paint_range) {
      // Also what keeps document lines out, where `composed` may be null: their range stays 0 to
      // 0.
      if (preedit_from >= preedit_to) return;
      // Negative on rows after the one where the composition begins, which shifts a format's start
      // back. At -2, a format over units 0 to 5 covers [0, 3) here.
      const int offset = composed->caret - composed->starts[row.composed];
      for (const PreeditFormat& f : preedit_formats_) {
        const int a = std::max(preedit_from, offset + f.start);
        const int b = std::min(preedit_to, offset + f.start + f.length);
        if (a < b) paint_range(QRectF(x_at(a), y, x_at(b) - x_at(a), height), f.format);
      }
    };
    for_each_format([&](const QRectF& rect, const QTextCharFormat& format) {
      if (format.hasProperty(QTextFormat::BackgroundBrush)) painter.fillRect(rect, format.background());
    });
    painter.setPen(colours.color(group, QPalette::Text));
    draw_runs();
    for_each_format([&](const QRectF& rect, const QTextCharFormat& format) {
      if (!format.hasProperty(QTextFormat::ForegroundBrush)) return;
      painter.save();
      painter.setClipRect(rect);
      // The plain text is already there, so it is covered first. The whole row is then drawn again
      // under the clip, which keeps each glyph exactly where it was.
      painter.fillRect(rect, format.hasProperty(QTextFormat::BackgroundBrush) ? format.background()
                                                                                : colours.brush(group, QPalette::Base));
      painter.setPen(format.foreground().color());
      draw_runs();
      painter.restore();
    });
    const int sel_from = std::max(from, row.line.start);
    const int sel_to = std::min(to, row.line.end);
    if (from != to && sel_from < sel_to) {
      const QRectF rect(x_at(index_of(sel_from)), y, x_at(index_of(sel_to)) - x_at(index_of(sel_from)), height);
      painter.fillRect(rect, colours.brush(group, QPalette::Highlight));
      painter.save();
      // The same way of recolouring: all runs again in the highlight's text colour, cut to the
      // selected part, so a glyph across the edge shows both colours.
      painter.setClipRect(rect);
      painter.setPen(colours.color(group, QPalette::HighlightedText));
      draw_runs();
      painter.restore();
    }
    if (preedit_from < preedit_to) {
      // The composed text is underlined as the input method asks, or all of
      // it when it asks for nothing.
      const qreal underline_y = y + metrics.ascent() + std::max<qreal>(1, metrics.underlinePos());
      const auto underline = [&](int a, int b, const QColor& colour, Qt::PenStyle style) {
        painter.save();
        painter.setPen(QPen(colour, std::max<qreal>(1, metrics.lineWidth()), style));
        painter.drawLine(QPointF(x_at(a), underline_y), QPointF(x_at(b), underline_y));
        painter.restore();
      };
      // Once the input method gives any format, only those that ask for an underline get one.
      if (preedit_formats_.empty()) {
        underline(preedit_from, preedit_to, colours.color(group, QPalette::Text), Qt::SolidLine);
      }
      const int offset = composed->caret - composed->starts[row.composed];
      for (const PreeditFormat& f : preedit_formats_) {
        const int a = std::max(preedit_from, offset + f.start);
        const int b = std::min(preedit_to, offset + f.start + f.length);
        if (a >= b) continue;
        const QTextCharFormat::UnderlineStyle style = f.format.underlineStyle();
        if (style == QTextCharFormat::NoUnderline) continue;
        // The format's own underline colour comes first, then its text colour, then the palette's.
        const QColor colour = f.format.underlineColor().isValid() ? f.format.underlineColor()
                              : f.format.hasProperty(QTextFormat::ForegroundBrush)
                                  ? f.format.foreground().color()
                                  : colours.color(group, QPalette::Text);
        // A QPen has no wavy style, so wave and spell-check underlines are dotted.
        const Qt::PenStyle pen = style == QTextCharFormat::DashUnderline      ? Qt::DashLine
                                 : style == QTextCharFormat::DotLine          ? Qt::DotLine
                                 : style == QTextCharFormat::DashDotLine      ? Qt::DashDotLine
                                 : style == QTextCharFormat::DashDotDotLine   ? Qt::DashDotDotLine
                                 : style == QTextCharFormat::WaveUnderline ||
                                         style == QTextCharFormat::SpellCheckUnderline
                                     ? Qt::DotLine
                                     : Qt::SolidLine;
        underline(a, b, colour, pen);
      }
    }
    if (row.composed >= 0 && preedit_caret_shown_ && hasFocus() && caret_shown_ &&
        row.composed == ComposedCursorRow(*composed)) {
      const int index = composed->caret + preedit_caret_ - composed->starts[row.composed];
      painter.fillRect(QRectF(x_at(index), y, 1, height), colours.color(group, QPalette::Text));
    }
    // Compared by line rather than by position, so that at a cut the caret shows on one of the two
    // lines only.
    const bool caret_here = row.composed < 0 && row.line == caret_line;
    if (caret_here && show_caret) painter.fillRect(QRectF(x_at(index_of(caret)), y, 1, height), colours.color(group, QPalette::Text));
    // drop_position_ is -1 when nothing is dragged over the box, which is before every line. A
    // mark at a line's end is drawn there only if LineAt puts it on that line.
    if (row.composed < 0 && drop_position_ >= row.line.start &&
        (drop_position_ < row.line.end || lines_.LineAt(drop_position_) == row.line)) {
      painter.fillRect(QRectF(x_at(index_of(drop_position_)), y, 1, height), colours.color(group, QPalette::Text));
    }
    if (!NextRow(composed, &row)) break;
  }
}

void BoxView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

void BoxView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // A new font changes the line breaks; colours and style need only a repaint.
  if (event->type() == QEvent::FontChange) Relayout();
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) viewport()->update();
}

void BoxView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The blink starts over with the caret shown, so it is visible at once on gaining the focus.
  ResetBlink();
  viewport()->update();
}

void BoxView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  // Losing the focus changes the selection's colour group as well as hiding the caret, so
  // everything is repainted.
  viewport()->update();
}

void BoxView::ResetBlink() {
  caret_shown_ = true;
  // cursorFlashTime() is a full cycle of on and off: 1000 ms gives 500 for each. When the period
  // isn't positive the caret stays shown without blinking.
  const int period = QApplication::cursorFlashTime() / 2;
  if (hasFocus() && period > 0) {
    blink_.start(period, this);
  } else {
    blink_.stop();
  }
}

void BoxView::timerEvent(QTimerEvent* event) {
  // One handler serves the view's three timers, told apart by their ids; any other goes to the
  // base class.
  if (event->timerId() == auto_scroll_.timerId()) {
    AutoScrollStep();
    return;
  }
  if (event->timerId() == triple_click_.timerId()) {
    // Timers repeat, so this one is stopped the first time it fires: from then on a third click is
    // an ordinary one.
    triple_click_.stop();
    return;
  }
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caret_shown_ = !caret_shown_;
  // Only the caret's strip, a pixel wider on each side, is marked for repainting.
  viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
}

}  // namespace quorbel::qt
