// What UI Automation reads of a box's view (box_uia.h's UiaBoxSource): the
// view's text, selection and lines in its own positions, the place of a
// character on the screen, scrolling to a line, and a client's new value
// taken as the user's edit.
#include "platform/win32/box_view.h"

#include <algorithm>
#include <string>


namespace quorbel::win32 {

std::pair<int, int> BoxView::UiaSource::Selection() {
  const BoxView::Selection selection = view_->CurrentSelection();
  return {selection.anchor, selection.caret};
}

void BoxView::UiaSource::Select(int anchor, int caret) { view_->SetSelection(anchor, caret); }

box::TextSpan BoxView::UiaSource::LineAt(int position) {
  const box::BoxLines::Line line = view_->LineAt(position);
  // A paragraph's last line holds its line break, so that the lines tile
  // the text; the view's own lines stop before it.
  const int length = view_->Length();
  const bool paragraph_ends = view_->editor_.HowLineEnds(line) == box::LineEnd::kParagraph;
  return {line.start, paragraph_ends && line.end < length ? line.end + 1 : line.end};
}

box::TextSpan BoxView::UiaSource::VisibleSpan() {
  RECT client;
  GetClientRect(view_->window_, &client);
  const int height = std::max<int>(1, client.bottom - client.top);
  // Every line with a pixel on screen, the last one even in part.
  const int rows = (height + view_->LineHeight() - 1) / view_->LineHeight();
  box::BoxLines::Line line = view_->editor_.TopLine();
  const int start = line.start;
  for (int row = 1; row < rows && view_->editor_.Lines().NextLine(&line); ++row) {
  }
  return {start, LineAt(line.start).end};
}

int BoxView::UiaSource::PositionAt(POINT point) {
  ScreenToClient(view_->window_, &point);
  return view_->PositionAt(point);
}

void BoxView::UiaSource::ShowPosition(int position, bool at_top) {
  view_->editor_.ShowLineOf(position, at_top);
  view_->PlaceSystemCaret();
}

bool BoxView::UiaSource::ReplaceText(std::wstring_view text) {
  BoxView& view = *view_;
  if (view.editor_.ReadOnly()) return false;
  view.Flush();
  // An empty box given no text: nothing to do, and nothing refused.
  if (text.empty() && view.Length() == 0) return true;
  // Refused as a paste is, when a line would pass the box's longest.
  return view.EditFromElsewhere(0, view.Length(), text, box::EditKind::kOther);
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
