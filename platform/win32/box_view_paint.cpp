// The box view's drawing: the font and its measures, where a position is
// in the client area and which position a point is at, the paint of the
// lines on screen with the selection (double-buffered, in the parent's
// colours), and the system caret, which magnifiers and screen readers follow.
#include "platform/win32/box_view.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <imm.h>

#include "platform/win32/high_contrast.h"

namespace quorbel::win32 {
namespace {

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xE000; }

}  // namespace

void BoxView::SetFont(HFONT font, bool redraw) {
  font_ = font;
  HGDIOBJ chosen = font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT);
  const HGDIOBJ before = SelectObject(measure_dc_, chosen);
  if (measure_dc_font_ == nullptr) measure_dc_font_ = before;
  TEXTMETRICW metrics = {};
  GetTextMetricsW(measure_dc_, &metrics);
  line_height_ = std::max<int>(1, metrics.tmHeight);
  ascent_ = metrics.tmAscent;
  const int average = std::max<int>(1, metrics.tmAveCharWidth);
  // A new font brings the margins EDIT gives it.
  std::tie(margin_left_, margin_right_) = NewFontMargins();
  const HDC dc = measure_dc_;
  // Each unit's advance, asked once per font: a character of another font
  // that GDI links in for Chinese is measured as it is drawn.
  editor_.Lines().SetMeasure(
      [dc, average](char16_t unit) -> double {
        if (IsSurrogate(unit)) return unit < 0xDC00 ? average : 0;
        const wchar_t ch = static_cast<wchar_t>(unit);
        SIZE size = {};
        if (GetTextExtentPoint32W(dc, &ch, 1, &size)) return size.cx;
        return average;
      },
      // EDIT's tab stops: every 32 dialog units, eight average characters.
      8.0 * average);
  Relayout();
  if (caret_created_) {
    DestroyCaret();
    caret_created_ = false;
    PlaceSystemCaret();
  }
  if (redraw) Invalidate();
}

namespace {

// GDI's least left and right side bearings of a font's glyphs, where it has
// them (gdi32 exports it unnamed in the headers).
struct SideBearings {
  INT least_left;
  INT least_right;
  INT unused;
};

bool LeastSideBearings(HDC dc, SideBearings* bearings) {
  using Function = BOOL(WINAPI*)(HDC, SideBearings*);
  static const auto function =
      reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"gdi32.dll"), "GetCharWidthInfo")));
  return function != nullptr && function(dc, bearings) != FALSE;
}

}  // namespace

BoxView::FontFacts BoxView::FontFactsOf() {
  FontFacts facts;
  TEXTMETRICW metrics = {};
  GetTextMetricsW(measure_dc_, &metrics);
  facts.scalable = font_ != nullptr && (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
  // The average character as dialog units take it: from the letters.
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  SIZE letters = {};
  GetTextExtentPoint32W(measure_dc_, kLetters, 52, &letters);
  facts.average = (letters.cx / 26 + 1) / 2;
  CHARSETINFO charset = {};
  FONTSIGNATURE signature = {};
  const int charset_id = GetTextCharsetInfo(measure_dc_, &signature, 0);
  constexpr DWORD kDoubleByte = FS_JISJAPAN | FS_CHINESESIMP | FS_WANSUNG | FS_CHINESETRAD | FS_JOHAB;
  const UINT code_page =
      TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<DWORD_PTR>(static_cast<unsigned>(charset_id))),
                           &charset, TCI_SRCCHARSET)
          ? charset.ciACP
          : 0;
  facts.double_byte = code_page == 932 || code_page == 936 || code_page == 949 || code_page == 950 ||
                      code_page == 1361 || (charset_id != DEFAULT_CHARSET && (signature.fsCsb[0] & kDoubleByte) != 0);
  return facts;
}

std::pair<int, int> BoxView::NewFontMargins() {
  // Only a TrueType or vector font has margins.  One of a Chinese, Japanese
  // or Korean code page has as much as its glyphs of the first 256
  // characters reach past their cells (the least of their A and C widths);
  // any other half its average character.
  const FontFacts facts = FontFactsOf();
  if (!facts.scalable) return {0, 0};
  ABC widths[256];
  if (!facts.double_byte || !GetCharABCWidthsW(measure_dc_, 0, 255, widths)) {
    return {facts.average / 2, facts.average / 2};
  }
  std::pair<int, int> margins = {0, 0};
  for (const ABC& abc : widths) {
    margins.first = std::max(margins.first, -abc.abcC);
    margins.second = std::max(margins.second, -abc.abcA);
  }
  return margins;
}

std::pair<int, int> BoxView::FontInfoMargins() {
  // EC_USEFONTINFO: half the average character, or for a font of a Chinese,
  // Japanese or Korean code page as far as its glyphs reach past their
  // cells, at most that half.  A box too narrow for them and two average
  // characters keeps the margins it has.
  const FontFacts facts = FontFactsOf();
  if (!facts.scalable) return {0, 0};
  std::pair<int, int> margins = {facts.average / 2, facts.average / 2};
  SideBearings bearings = {};
  if (facts.double_byte && LeastSideBearings(measure_dc_, &bearings)) {
    const auto margin = [&](int bearing) { return bearing < 0 ? std::min(-bearing, facts.average / 2) : 0; };
    margins = {margin(bearings.least_left), margin(bearings.least_right)};
  }
  RECT client;
  GetClientRect(window_, &client);
  const int width = IsRectEmpty(&client) ? 80 : client.right - client.left;
  if (width < margins.first + margins.second + 2 * facts.average) return {margin_left_, margin_right_};
  return margins;
}

void BoxView::SetMargins(WPARAM which, WORD left, WORD right) {
  const std::pair<int, int> from_font =
      left == EC_USEFONTINFO || right == EC_USEFONTINFO ? FontInfoMargins() : std::pair<int, int>{0, 0};
  if ((which & EC_LEFTMARGIN) != 0) margin_left_ = left == EC_USEFONTINFO ? from_font.first : left;
  if ((which & EC_RIGHTMARGIN) != 0) margin_right_ = right == EC_USEFONTINFO ? from_font.second : right;
  Relayout();
}

RECT BoxView::FormatRect() const {
  RECT client;
  GetClientRect(window_, &client);
  RECT format = {client.left + margin_left_, client.top, client.right - margin_right_, client.bottom};
  // At least a pixel wide and a line high, in whole lines.
  format.right = std::max<LONG>(format.right, format.left + 1);
  const int lines = std::max<int>(1, (format.bottom - format.top) / LineHeight());
  format.bottom = format.top + lines * LineHeight();
  return format;
}

void BoxView::Relayout() {
  const RECT format = FormatRect();
  editor_.SetGeometry(std::max<double>(1, format.right - format.left), std::max<double>(1, format.bottom - format.top),
                      LineHeight());
  PlaceSystemCaret();
}

POINT BoxView::PlaceOf(int position, const box::BoxLines::Line& line) {
  const box::BoxEditor::Place place = editor_.PlaceOf(position, line);
  return {static_cast<LONG>(std::lround(margin_left_ + place.x)), place.row * LineHeight()};
}

RECT BoxView::ScreenRect(int position) {
  position = std::clamp(position, 0, Length());
  const box::BoxLines::Line line = position == CurrentSelection().caret ? editor_.CaretLine() : editor_.LineAt(position);
  const POINT at = PlaceOf(position, line);
  box::BoxLines& lines = editor_.Lines();
  const std::u16string_view text = lines.TextOf(line);
  const auto index = static_cast<std::size_t>(position - line.start);
  const int width = index < text.size() ? std::max(1, static_cast<int>(std::lround(lines.Advance(text[index])))) : 1;
  POINT corner = at;
  ClientToScreen(window_, &corner);
  return {corner.x, corner.y, corner.x + width, corner.y + LineHeight()};
}

int BoxView::PositionAt(POINT point) { return editor_.PositionAt(point.x - margin_left_, point.y); }

POINT BoxView::CaretPlace() {
  const std::optional<box::Composition> composition = Composed();
  if (!composition) {
    // Out of the view, above or below it, without the text up to a far
    // caret measured (after Ctrl+A in a long line).
    const box::BoxEditor::Place place = editor_.PlaceOfCaret();
    return {static_cast<LONG>(std::lround(margin_left_ + place.x)), place.row * LineHeight()};
  }
  const int composed_row = composition->CursorRow();
  const int row = editor_.RowOf(editor_.LineAt(composition->from)) + composed_row;
  const int start = composition->RowStart(composed_row);
  const std::u16string_view text = std::u16string_view(composition->text)
                                       .substr(static_cast<std::size_t>(start),
                                               static_cast<std::size_t>(composition->RowEnd(composed_row) - start));
  const double x = editor_.Lines().XOf(text, static_cast<std::size_t>(composition->cursor - start));
  return {static_cast<LONG>(std::lround(margin_left_ + x)), row * LineHeight()};
}

void BoxView::PlaceSystemCaret() {
  if (!Focused()) return;
  if (!caret_created_) {
    DWORD width = 1;
    SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &width, 0);
    caret_created_ = CreateCaret(window_, nullptr, std::max<int>(1, static_cast<int>(width)), LineHeight()) != FALSE;
    if (caret_created_) ShowCaret(window_);
  }
  const POINT at = CaretPlace();
  SetCaretPos(at.x, at.y);
  if (composing_) PlaceComposition();
  NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, window_, OBJID_CARET, CHILDID_SELF);
}

void BoxView::PaintRow(HDC dc, box::BoxRows& rows, const box::BoxRows::Row& row, int y, const LineColours& colours,
                       const box::Composition* composition) {
  box::BoxLines& lines = editor_.Lines();
  const std::u16string text(rows.TextOf(row));  // the breaker's text lives until its next call
  if (text.empty()) return;
  const int size = static_cast<int>(text.size());
  // The x of every place on the row, as the breaker measures it.
  std::vector<int> x(text.size() + 1);
  for (std::size_t i = 0; i <= text.size(); ++i) {
    x[i] = margin_left_ + static_cast<int>(std::lround(lines.XOf(text, i)));
  }
  // The selection shows only while the box has the focus.
  int selected_from = 0;
  int selected_to = 0;
  const Selection selection = CurrentSelection();
  if (Focused() && !selection.Empty()) {
    const int from = std::max(selection.Start(), row.line.start);
    const int to = std::min(selection.End(), row.line.end);
    if (from < to) {
      selected_from = std::clamp(rows.IndexIn(row, from), 0, size);
      selected_to = std::clamp(rows.IndexIn(row, to), 0, size);
    }
  }
  const COLORREF highlight = colours.selection;
  const COLORREF highlight_text = colours.selection_text;
  if (selected_to > selected_from) {
    const RECT band = {x[static_cast<std::size_t>(selected_from)], y, x[static_cast<std::size_t>(selected_to)],
                       y + LineHeight()};
    const HBRUSH brush = CreateSolidBrush(highlight);
    FillRect(dc, &band, brush);
    DeleteObject(brush);
  }
  // Runs of one colour without a tab, each placed where the breaker put it.
  std::vector<INT> advances;
  std::size_t start = 0;
  while (start < text.size()) {
    const bool selected = static_cast<int>(start) >= selected_from && static_cast<int>(start) < selected_to;
    std::size_t end = start;
    while (end < text.size() && text[end] != u'\t' &&
           (static_cast<int>(end) >= selected_from && static_cast<int>(end) < selected_to) == selected) {
      ++end;
    }
    if (end == start) {  // a tab: nothing to draw
      ++start;
      continue;
    }
    advances.assign(end - start, 0);
    for (std::size_t i = start; i < end; ++i) {
      std::size_t next = i + 1;
      while (next < end && text[next] >= 0xDC00 && text[next] < 0xE000) ++next;
      advances[i - start] = x[next] - x[i];
    }
    SetTextColor(dc, selected ? highlight_text : colours.text);
    SetBkColor(dc, selected ? highlight : colours.background);
    ExtTextOutW(dc, x[start], y, 0, nullptr, reinterpret_cast<const wchar_t*>(text.data() + start),
                static_cast<UINT>(end - start), advances.data());
    start = end;
  }
  // The composed text, underlined as input methods' text is: the clause
  // being converted twice as thick as the rest.
  const auto [composed_from, composed_to] = rows.ComposedPart(row);
  if (composition == nullptr || composed_from >= composed_to) return;
  const int offset = composition->caret - composition->RowStart(row.composed);
  const int underline_y = std::min(y + ascent_ + 1, y + LineHeight() - 2);
  const HBRUSH brush = CreateSolidBrush(colours.text);
  for (int i = composed_from; i < composed_to; ++i) {
    const auto attribute = static_cast<std::size_t>(i - offset);
    const bool target = attribute < composed_attributes_.size() &&
                        (composed_attributes_[attribute] == ATTR_TARGET_CONVERTED ||
                         composed_attributes_[attribute] == ATTR_TARGET_NOTCONVERTED);
    // A pixel's gap where one kind of clause gives way to another.
    const bool last_of_kind = attribute + 1 < composed_attributes_.size() && i + 1 < composed_to &&
                              composed_attributes_[attribute + 1] != composed_attributes_[attribute];
    const RECT mark = {x[static_cast<std::size_t>(i)], underline_y,
                       x[static_cast<std::size_t>(i) + 1] - (last_of_kind ? 1 : 0), underline_y + (target ? 2 : 1)};
    FillRect(dc, &mark, brush);
  }
  DeleteObject(brush);
}

void BoxView::Paint(HDC target) {
  RECT client;
  GetClientRect(window_, &client);
  const int width = std::max<LONG>(1, client.right - client.left);
  const int height = std::max<LONG>(1, client.bottom - client.top);
  const HDC dc = CreateCompatibleDC(target);
  const HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  const HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  const HGDIOBJ old_font = SelectObject(dc, font_ != nullptr ? static_cast<HGDIOBJ>(font_) : GetStockObject(SYSTEM_FONT));

  // The parent's colours, asked as EDIT asks them: a box that takes no
  // input is coloured as static text.  Under a high-contrast theme, the
  // system's colours of a box and its text, and of the highlight.
  const bool enabled = IsWindowEnabled(window_) != FALSE;
  const RECT all = {0, 0, width, height};
  LineColours colours;
  if (const std::optional<SkinColours> contrast = HighContrastColours()) {
    colours = {enabled ? contrast->box_text : contrast->disabled_text, contrast->box, contrast->selection,
               contrast->selection_text};
    const HBRUSH brush = CreateSolidBrush(colours.background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  } else {
    const bool read_only = editor_.ReadOnly();
    const UINT question = read_only || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(read_only || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    const HWND parent = GetParent(window_);
    auto brush = parent != nullptr
                     ? reinterpret_cast<HBRUSH>(SendMessageW(parent, question, reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(window_)))
                     : nullptr;
    if (brush == nullptr) {
      brush = reinterpret_cast<HBRUSH>(DefWindowProcW(window_, question, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(window_)));
    }
    colours = {enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT), GetBkColor(dc),
               GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT)};
    FillRect(dc, &all, brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOW));
  }
  SetBkMode(dc, TRANSPARENT);

  // As EDIT, the text only within its formatting rectangle: whole lines,
  // inside the margins.
  const RECT format = FormatRect();
  IntersectClipRect(dc, format.left, format.top, format.right, format.bottom);
  // The rows from the first line shown, a composition's in place of the
  // caret's line.
  const std::optional<box::Composition> composition = Composed();
  box::BoxRows rows(&editor_, composition ? &*composition : nullptr);
  box::BoxRows::Row row = rows.First();
  const int shown = editor_.VisibleRows();
  for (int r = 0; r < shown; ++r) {
    PaintRow(dc, rows, row, r * LineHeight(), colours, composition ? &*composition : nullptr);
    if (!rows.Next(&row)) break;
  }

  BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace quorbel::win32
