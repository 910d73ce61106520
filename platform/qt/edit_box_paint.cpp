// The box's drawing: the font the lines are measured in, the text's margin
// and rows, where a position is on screen and which position a point is
// at, the paint of the rows on screen with the selection, the caret, the
// composition and the drop mark, and the caret's blinking.
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextCharFormat>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/qt/edit_box.h"

namespace quorbel::qt {
namespace {

// The margin around the text, as Qt's plain-text editor's document has it.
constexpr qreal kMargin = 4;
// Tab stops where Qt's own editor puts them: every 80 pixels, whatever the
// font.
constexpr qreal kTabDistance = 80;

std::u16string_view UnitsOf(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QFont UnkernedFont(QFont font) {
  font.setKerning(false);  // each character's advance is its own
  return font;
}

}  // namespace

qreal EditBox::LineHeight() const { return std::max<qreal>(1, QFontMetricsF(font()).height()); }

QPointF EditBox::EditorPoint(QPointF point) const { return point - QPointF(kMargin, kMargin); }

void EditBox::Relayout() {
  const QFontMetricsF metrics(UnkernedFont(font()));
  editor_.Lines().SetMeasure([metrics](char16_t unit) { return metrics.horizontalAdvance(QChar(unit)); },
                             kTabDistance);
  editor_.SetGeometry(std::max<qreal>(1, viewport()->width() - 2 * kMargin),
                      std::max<qreal>(1, viewport()->height() - 2 * kMargin), LineHeight());
  viewport()->update();
}

QRect EditBox::CharacterRect(int position) {
  const qreal height = LineHeight();
  const std::optional<box::Composition> composition = Composed();
  box::BoxRows rows(&editor_, composition ? &*composition : nullptr);
  box::BoxRows::Row row = rows.First();
  int row_number = 0;
  int index = 0;
  const int shown = editor_.VisibleRows() + 1;
  bool found = false;
  for (; row_number <= shown; ++row_number) {
    if (rows.Holds(row, position, &index)) {
      found = true;
      break;
    }
    if (!rows.Next(&row)) break;
  }
  if (!found) {
    // Outside the view: above it or below it, measured in its own line.
    row = {editor_.LineAt(position), -1};
    index = position - row.line.start;
    row_number = row.line.start < editor_.TopLine().start ? -1 : shown + 1;
  }
  const std::u16string units(rows.TextOf(row));
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(units.size())));
  box::BoxLines& lines = editor_.Lines();
  const qreal x = kMargin + lines.XOf(units, at);
  const qreal width = at < units.size() ? lines.Advance(units[at]) : 1;
  return QRectF(x, kMargin + row_number * height, std::max<qreal>(1, width), height).toAlignedRect();
}

QRect EditBox::cursorRect() const {
  auto* self = const_cast<EditBox*>(this);
  box::BoxEditor& editor = self->editor_;
  const std::optional<box::Composition> composition = self->Composed();
  if (!composition) {
    // On the line the caret was put on: after End on a cut line, that
    // line's end rather than the next line's start.
    const box::BoxEditor::Place place = editor.PlaceOfCaret();
    return QRectF(kMargin + place.x, kMargin + place.row * LineHeight(), 1, LineHeight()).toAlignedRect();
  }
  // Composing: the composition's own cursor, which the input method's
  // candidate window follows.
  const int composed_row = composition->CursorRow();
  const int row = editor.RowOf(editor.LineAt(composition->from));
  const int start = composition->RowStart(composed_row);
  const std::u16string_view text = std::u16string_view(composition->text)
                                       .substr(static_cast<std::size_t>(start),
                                               static_cast<std::size_t>(composition->RowEnd(composed_row) - start));
  const qreal x = kMargin + editor.Lines().XOf(text, static_cast<std::size_t>(composition->cursor - start));
  return QRectF(x, kMargin + (row + composed_row) * LineHeight(), 1, LineHeight()).toAlignedRect();
}

int EditBox::PositionAt(QPoint point) {
  const QPointF at = EditorPoint(point);
  return editor_.PositionAt(at.x(), at.y());
}

void EditBox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QFont font = UnkernedFont(this->font());
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const qreal height = LineHeight();
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  const QPalette& colours = palette();
  const Selection selection = CurrentSelection();
  // The selection shows without the focus too, in the palette's inactive
  // colours, as in Qt's own editors.
  const int from = selection.Start();
  const int to = selection.End();
  const int caret = selection.caret;
  const bool show_caret = hasFocus() && caret_shown_ && !isReadOnly() && preedit_.isEmpty();
  const std::optional<box::Composition> composition = Composed();
  const box::Composition* composed = composition ? &*composition : nullptr;
  box::BoxRows rows(&editor_, composed);
  box::BoxLines& lines = editor_.Lines();

  const std::optional<box::BoxLines::Line> caret_line = editor_.ShownCaretLine();
  box::BoxRows::Row row = rows.First();
  for (qreal y = kMargin; y < viewport()->height(); y += height) {
    const std::u16string_view row_units = rows.TextOf(row);
    const QString text(reinterpret_cast<const QChar*>(row_units.data()), static_cast<qsizetype>(row_units.size()));
    const std::u16string_view units = UnitsOf(text);
    const auto x_at = [&](int index) {
      return kMargin + lines.XOf(units, static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(text.size()))));
    };
    // The index in `text` of a position in or at the end of the row.
    const auto index_of = [&](int position) { return rows.IndexIn(row, position); };
    // The text in runs between tabs, each at its measured place.
    const auto draw_runs = [&] {
      qsizetype run = 0;
      for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\t') continue;
        if (i > run) painter.drawText(QPointF(x_at(static_cast<int>(run)), y + metrics.ascent()), text.mid(run, i - run));
        run = i + 1;
      }
    };
    // The composed text's part of this row, as indices in `text`.
    const std::pair<int, int> preedit = rows.ComposedPart(row);
    const int preedit_from = preedit.first;
    const int preedit_to = preedit.second;
    // The looks the input method asks for, on [a, b) of the composed text.
    const auto for_each_format = [&](auto paint_range) {
      if (preedit_from >= preedit_to) return;
      const int offset = composed->caret - composed->RowStart(row.composed);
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
      if (preedit_formats_.empty()) underline(preedit_from, preedit_to, colours.color(group, QPalette::Text), Qt::SolidLine);
      const int offset = composed->caret - composed->RowStart(row.composed);
      for (const PreeditFormat& f : preedit_formats_) {
        const int a = std::max(preedit_from, offset + f.start);
        const int b = std::min(preedit_to, offset + f.start + f.length);
        if (a >= b) continue;
        const QTextCharFormat::UnderlineStyle style = f.format.underlineStyle();
        if (style == QTextCharFormat::NoUnderline) continue;
        const QColor colour = f.format.underlineColor().isValid() ? f.format.underlineColor()
                              : f.format.hasProperty(QTextFormat::ForegroundBrush)
                                  ? f.format.foreground().color()
                                  : colours.color(group, QPalette::Text);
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
    if (row.composed >= 0 && preedit_caret_shown_ && hasFocus() && caret_shown_ && row.composed == composed->CursorRow()) {
      const int index = composed->cursor - composed->RowStart(row.composed);
      painter.fillRect(QRectF(x_at(index), y, 1, height), colours.color(group, QPalette::Text));
    }
    const bool caret_here = row.composed < 0 && caret_line && row.line == *caret_line;
    if (caret_here && show_caret) {
      painter.fillRect(QRectF(x_at(index_of(caret)), y, 1, height), colours.color(group, QPalette::Text));
    }
    if (row.composed < 0 && drop_position_ >= row.line.start &&
        (drop_position_ < row.line.end || editor_.LineAt(drop_position_) == row.line)) {
      painter.fillRect(QRectF(x_at(index_of(drop_position_)), y, 1, height), colours.color(group, QPalette::Text));
    }
    if (!rows.Next(&row)) break;
  }
}

void EditBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

void EditBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) Relayout();
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) viewport()->update();
}

void EditBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  ResetBlink();
  viewport()->update();
}

void EditBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  viewport()->update();
}

void EditBox::ResetBlink() {
  caret_shown_ = true;
  const int period = QApplication::cursorFlashTime() / 2;
  if (hasFocus() && period > 0) {
    blink_.start(period, this);
  } else {
    blink_.stop();
  }
}

}  // namespace quorbel::qt
