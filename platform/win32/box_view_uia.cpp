// What UI Automation reads of a box's view (box_uia.h's UiaBoxSource): the
// view's text, selection and lines in its own positions, the place of a
// character on the screen, scrolling to a line, and a client's new value
// taken as the user's edit.
#include "platform/win32/box_view.h"

#include <algorithm>
#include <string>


namespace quorbel::win32 {

std::pair<int, int> BoxView::UiaSource::Selection() {
  return {view_->selection_.anchor, view_->selection_.caret};
}

void BoxView::UiaSource::Select(int anchor, int caret) { view_->SetSelection(anchor, caret); }

box::TextSpan BoxView::UiaSource::LineAt(int position) {
  const box::BoxLines::Line line = view_->LineAt(position);
  // A paragraph's last line holds its line break, so that the lines tile
  // the text; the view's own lines stop before it.
  const int length = view_->Length();
  const bool paragraph_ends = view_->HowLineEnds(line) == box::LineEnd::kParagraph;
  return {line.start, paragraph_ends && line.end < length ? line.end + 1 : line.end};
}

box::TextSpan BoxView::UiaSource::VisibleSpan() {
  RECT client;
  GetClientRect(view_->window_, &client);
  const int height = std::max<int>(1, client.bottom - client.top);
  // Every line with a pixel on screen, the last one even in part.
  const int rows = (height + view_->LineHeight() - 1) / view_->LineHeight();
  box::BoxLines::Line line = view_->TopLine();
  const int start = line.start;
  for (int row = 1; row < rows && view_->lines_.NextLine(&line); ++row) {
  }
  return {start, LineAt(line.start).end};
}

int BoxView::UiaSource::PositionAt(POINT point) {
  ScreenToClient(view_->window_, &point);
  return view_->PositionAt(point);
}

void BoxView::UiaSource::ShowPosition(int position, bool at_top) {
  const box::BoxLines::Line target = view_->LineAt(position);
  const int visible = view_->VisibleLines();
  const int row = view_->RowOf(target);
  if (row >= 0 && row < visible) return;  // it shows already
  box::BoxLines::Line top = target;
  if (!at_top) {
    for (int i = 1; i < visible && view_->lines_.PreviousLine(&top); ++i) {
    }
  }
  view_->SetTop(top.start);
  view_->PlaceSystemCaret();
}

bool BoxView::UiaSource::ReplaceText(std::wstring_view text) {
  BoxView& view = *view_;
  if (view.read_only_) return false;
  view.Flush();
  // Refused as a paste is, when a line would pass the box's longest
  // (UserEdit).
  const box::ControlText units = WithLineBreaks(text);
  // An empty box given no text: nothing to do, and nothing refused.
  if (units.empty() && view.Length() == 0) return true;
  return view.UserEdit(0, view.Length(), std::u16string_view(units.data(), units.size()), EditKind::kOther);
}

std::wstring BoxView::UiaSource::Name() {
  // The box's label is the caption of the frame around it.
  const HWND frame = GetParent(view_->window_);
  if (frame == nullptr) return {};
  std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(frame)) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(
      std::max(0, GetWindowTextW(frame, caption.data(), static_cast<int>(caption.size())))));
  return caption;
}

}  // namespace quorbel::win32
