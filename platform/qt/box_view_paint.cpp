// The box view's drawing: the lines' font, height and width, where a
// position is on screen and which position a point is at, the paint of the
// lines on screen with the selection, the caret and the drop mark, and the
// caret's blinking.
#include "platform/qt/box_view.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace quorbel::qt {

qreal BoxView::LineHeight() const { return std::max<qreal>(1, QFontMetricsF(font()).height()); }

qreal BoxView::Margin() const { return document_->documentMargin(); }

int BoxView::VisibleLines() const {
  return std::max(1, static_cast<int>((viewport()->height() - 2 * Margin()) / LineHeight()));
}

void BoxView::Relayout() {
  QFont font = this->font();
  font.setKerning(false);  // each character's advance is its own
  lines_.SetFont(font);
  lines_.SetWidth(std::max<qreal>(1, viewport()->width() - 2 * Margin()));
  viewport()->update();
}

QRect BoxView::CharacterRect(int position) {
  const qreal height = LineHeight();
  const BoxLines::Line caret_line = lines_.LineAt(position);
  BoxLines::Line line = TopLine();
  int row = 0;
  const int rows = VisibleLines() + 1;
  while (line.start != caret_line.start && row <= rows) {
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
  const qreal width = index < text.size() ? lines_.Advance(text[index]) : 1;
  return QRectF(x, Margin() + row * height, std::max<qreal>(1, width), height).toAlignedRect();
}

QRect BoxView::cursorRect() const {
  auto* self = const_cast<BoxView*>(this);
  QRect rect = self->CharacterRect(cursor_.position());
  rect.setWidth(1);
  return rect;
}

int BoxView::PositionAt(QPoint point) {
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
  const bool show_caret = hasFocus() && caret_shown_ && !read_only_ && preedit_.isEmpty();

  BoxLines::Line line = TopLine();
  for (qreal y = margin; y < viewport()->height(); y += height) {
    const QString text = QString(reinterpret_cast<const QChar*>(lines_.TextOf(line).data()),
                                 static_cast<qsizetype>(line.end - line.start));
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    const auto x_of = [&](int position) {
      return margin + lines_.XOf(units, static_cast<std::size_t>(position - line.start));
    };
    // The text in runs between tabs, each at its measured place.
    const auto draw_runs = [&] {
      qsizetype run = 0;
      for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\t') continue;
        if (i > run) painter.drawText(QPointF(x_of(line.start + static_cast<int>(run)), y + metrics.ascent()),
                                      text.mid(run, i - run));
        run = i + 1;
      }
    };
    painter.setPen(colours.color(group, QPalette::Text));
    draw_runs();
    const int sel_from = std::max(from, line.start);
    const int sel_to = std::min(to, line.end);
    if (from != to && sel_from < sel_to) {
      const QRectF rect(x_of(sel_from), y, x_of(sel_to) - x_of(sel_from), height);
      painter.fillRect(rect, colours.brush(group, QPalette::Highlight));
      painter.save();
      painter.setClipRect(rect);
      painter.setPen(colours.color(group, QPalette::HighlightedText));
      draw_runs();
      painter.restore();
    }
    const bool caret_here = caret >= line.start && (caret < line.end || lines_.LineAt(caret) == line);
    if (caret_here && !preedit_.isEmpty()) {
      // The input method's text being composed, over the text at the caret.
      const qreal x = x_of(caret);
      const QRectF rect(x, y, metrics.horizontalAdvance(preedit_), height);
      painter.fillRect(rect, colours.brush(group, QPalette::Base));
      painter.setPen(colours.color(group, QPalette::Text));
      painter.drawText(QPointF(x, y + metrics.ascent()), preedit_);
      painter.drawLine(QPointF(x, y + metrics.ascent() + 1), QPointF(rect.right(), y + metrics.ascent() + 1));
      const qreal caret_x = x + metrics.horizontalAdvance(preedit_.left(preedit_caret_));
      painter.fillRect(QRectF(caret_x, y, 1, height), colours.color(group, QPalette::Text));
    }
    if (caret_here && show_caret) painter.fillRect(QRectF(x_of(caret), y, 1, height), colours.color(group, QPalette::Text));
    if (drop_position_ >= line.start && (drop_position_ < line.end || lines_.LineAt(drop_position_) == line)) {
      painter.fillRect(QRectF(x_of(drop_position_), y, 1, height), colours.color(group, QPalette::Text));
    }
    if (!lines_.NextLine(&line)) break;
  }
}

void BoxView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

void BoxView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) Relayout();
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) viewport()->update();
}

void BoxView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  ResetBlink();
  viewport()->update();
}

void BoxView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  viewport()->update();
}

void BoxView::ResetBlink() {
  caret_shown_ = true;
  const int period = QApplication::cursorFlashTime() / 2;
  if (hasFocus() && period > 0) {
    blink_.start(period, this);
  } else {
    blink_.stop();
  }
}

void BoxView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == auto_scroll_.timerId()) {
    AutoScrollStep();
    return;
  }
  if (event->timerId() == triple_click_.timerId()) {
    triple_click_.stop();
    return;
  }
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caret_shown_ = !caret_shown_;
  viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
}

}  // namespace quorbel::qt
