/*
 * Carries calls between the program and the page object Module.dom. The Dom functions at the end
 * flatten units, enums, flags and string views into plain numbers; the script bodies above them
 * turn those numbers back into strings and booleans, or write the page's answers into the
 * program's memory. Most calls return at once, but waiting for an event, showing a message box and
 * ending suspend the program until a promise settles. An event's details stay in
 * Module.dom.current, so they are read after DomNextEvent returns and before it is called again.
 */
#include "platform/web/dom.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// Pointers and sizes are 32-bit numbers on this side.  The bodies below only
// carry values across: what a number means is read in dom.js, by the names
// of dom_codes.h.

EM_JS(void, quorbel_dom_take_code, (const char* group, const char* name, int value), {
  Module.dom.takeCode(UTF8ToString(group), UTF8ToString(name), value);
});
EM_JS(void, quorbel_dom_check_codes, (), { Module.dom.checkCodes(); });

// A string view has no terminating zero, so a text crosses as its address and its count of UTF-16
// units, and QuorbelDom.text needs both.
EM_JS(void, quorbel_dom_create_window,
      (const char16_t* title, int title_units, int left, int top, int width, int height), {
        Module.dom.createWindow(QuorbelDom.text(title, title_units), left, top, width, height);
      });

// The two flags arrive as the numbers 0 and 1; `!!` makes them real booleans for the page.
EM_JS(void, quorbel_dom_create_control,
      (int unit, int kind, const char16_t* caption, int caption_units, int left, int top, int width,
       int height, int tab_stop, int read_only), {
        Module.dom.createControl(unit, kind, QuorbelDom.text(caption, caption_units), left, top,
                                 width, height, !!tab_stop, !!read_only);
      });

EM_JS(void, quorbel_dom_set_parent, (int unit, int parent), { Module.dom.setParent(unit, parent); });
EM_JS(void, quorbel_dom_place, (int unit, int above), { Module.dom.place(unit, above); });
EM_JS(void, quorbel_dom_show_control, (int unit, int visible), {
  Module.dom.showControl(unit, !!visible);
});
EM_JS(void, quorbel_dom_show_window, (int first), { Module.dom.showWindow(first); });
EM_JS(void, quorbel_dom_focus, (int unit), { Module.dom.focus(unit); });
EM_JS(void, quorbel_dom_skin, (int r, int g, int b, int on), { Module.dom.skin(r, g, b, !!on); });
// Here `length` counts bytes, not UTF-16 units: the address is UTF-8, which TextDecoder reads by
// default. The subarray ends at the count, so the address needs no terminating zero, which
// UTF8ToString would look for.
EM_JS(void, quorbel_dom_open, (const char* address, int length), {
  // A new tab that cannot reach back into this page.
  const url = new TextDecoder().decode(HEAPU8.subarray(address, address + length));
  window.open(url, '_blank', 'noopener,noreferrer');
});
// The viewport in CSS pixels, without the space a scroll bar takes.
EM_JS(int, quorbel_dom_screen_width, (), { return document.documentElement.clientWidth; });
EM_JS(int, quorbel_dom_screen_height, (), { return document.documentElement.clientHeight; });

EM_JS(void, quorbel_dom_post_click, (int unit), { Module.dom.postClick(unit); });
EM_JS(void, quorbel_dom_post_close, (), { Module.dom.postClose(); });
// The await suspends the program's stack while the browser goes on running, so the page can call
// the exported quorbel_box functions in the meantime. The number that comes back is an EventType.
EM_ASYNC_JS(int, quorbel_dom_next_event, (int wait), { return await Module.dom.next(!!wait); });
EM_JS(int, quorbel_dom_event_unit, (), { return Module.dom.current.unit; });

// Asked before quorbel_dom_edit, so that the caller can make room for the text that call writes.
EM_JS(int, quorbel_dom_edit_units, (), { return Module.dom.current.text.length; });
// HEAP32 and HEAPF64 are indexed by element, not by byte, hence the shifts by 2 and 3: address
// 4096 is HEAP32[1024] and HEAPF64[512]. `numbers` needs room for six ints, `place` for two
// doubles and `text` for the units counted by quorbel_dom_edit_units. DomCurrentEdit reads the
// slots back by position, so the order must change in both places together.
EM_JS(void, quorbel_dom_edit, (int* numbers, double* place, char16_t* text), {
  const edit = Module.dom.current;
  HEAP32[numbers >> 2] = edit.request;
  HEAP32[(numbers >> 2) + 1] = edit.key;
  HEAP32[(numbers >> 2) + 2] = edit.modifiers;
  HEAP32[(numbers >> 2) + 3] = edit.target;
  HEAP32[(numbers >> 2) + 4] = edit.from;
  HEAP32[(numbers >> 2) + 5] = edit.to;
  HEAPF64[place >> 3] = edit.x;
  HEAPF64[(place >> 3) + 1] = edit.y;
  QuorbelDom.write(edit.text, text);
});

// Fills three doubles, in the order DomBoxGeometry hands them on.
EM_JS(void, quorbel_dom_box_geometry, (int unit, double* out), {
  const geometry = Module.dom.boxGeometry(unit);
  HEAPF64[out >> 3] = geometry.width;
  HEAPF64[(out >> 3) + 1] = geometry.height;
  HEAPF64[(out >> 3) + 2] = geometry.lineHeight;
});
EM_JS(double, quorbel_dom_measure, (int unit, int code), { return Module.dom.measure(unit, code); });
EM_JS(int, quorbel_dom_is_word_unit, (int code), {
  return Module.dom.isWordUnit(code) ? 1 : 0;
});
// Writes each segment's start, end and 1 for a word into `out`, which has
// room for as many segments as the text has units; gives their count, or
// -1 without a segmenter.
EM_JS(int, quorbel_dom_word_segments, (const char16_t* text, int units, int* out), {
  const segments = Module.dom.wordSegments(QuorbelDom.text(text, units));
  if (!segments) return -1;
  let at = out >> 2;
  for (const segment of segments) {
    // `at` counts ints, so three steps make one segment: a word over units 0 to 5 and a gap from 5
    // to 6 are written as 0, 5, 1, 5, 6, 0, and the count given back is 2, not 6.
    HEAP32[at++] = segment.start;
    HEAP32[at++] = segment.end;
    HEAP32[at++] = segment.word ? 1 : 0;
  }
  return segments.length;
});
EM_JS(void, quorbel_dom_schedule_paint, (int unit), { Module.dom.schedulePaint(unit); });
EM_JS(void, quorbel_dom_box_row,
      (int unit, int row, const char16_t* text, int units, int selection_from, int selection_to,
       int composed_from, int composed_to), {
        Module.dom.boxRow(unit, row, QuorbelDom.text(text, units), selection_from, selection_to,
                          composed_from, composed_to);
      });
EM_JS(void, quorbel_dom_box_rows_done, (int unit, int rows, int caret_row, double caret_x), {
  Module.dom.boxRowsDone(unit, rows, caret_row, caret_x);
});
// A null `text` reaches the page as null, which differs from an empty string; the start, anchor
// and caret are passed in either case.
EM_JS(void, quorbel_dom_box_accessible,
      (int unit, const char16_t* text, int units, int from, int anchor, int caret), {
        Module.dom.boxAccessible(unit, text ? QuorbelDom.text(text, units) : null, from, anchor, caret);
      });
EM_JS(void, quorbel_dom_box_accessible_change,
      (int unit, int at, int removed, const char16_t* text, int units, int from), {
        Module.dom.boxAccessibleChange(unit, at, removed, QuorbelDom.text(text, units), from);
      });
EM_JS(void, quorbel_dom_busy, (), { Module.dom.busy(); });
EM_JS(void, quorbel_dom_lay_out_later, (int unit), { Module.dom.layOutLater(unit); });
EM_JS(void, quorbel_dom_auto_scroll, (int unit, int on, int ms), { Module.dom.autoScroll(unit, !!on, ms); });
EM_JS(void, quorbel_dom_set_clipboard_text, (const char16_t* text, int units), {
  Module.dom.setClipboardText(QuorbelDom.text(text, units));
});
// The text is left in a property for the page to pick up, since quorbel_box_text, which leads
// here, returns nothing.
EM_JS(void, quorbel_dom_give_text, (const char16_t* text, int units), {
  Module.dom.given = QuorbelDom.text(text, units);
});

EM_ASYNC_JS(int, quorbel_dom_message_box,
            (const char16_t* text, int text_units, const char16_t* caption, int caption_units,
             int icon, const int* buttons, int button_count, int escape_id, int modal), {
              const list = [];
              for (let i = 0; i < button_count; ++i) {
                // Each button takes three ints: its label's address, the label's units and its id.
                // Button 2 thus starts six ints into the list. The labels are read before the
                // await, while the arguments are still being put together.
                const at = (buttons >> 2) + 3 * i;
                list.push({label: QuorbelDom.text(HEAP32[at], HEAP32[at + 1]), id: HEAP32[at + 2]});
              }
              return await Module.dom.messageBox(QuorbelDom.text(text, text_units),
                                                 QuorbelDom.text(caption, caption_units),
                                                 icon, list, escape_id, !!modal);
            });

EM_ASYNC_JS(void, quorbel_dom_end, (int code), {
  Module.dom.ended(code);
  // Never resolved: the program stays suspended here, and is dropped with
  // its page state.
  await new Promise(() => {});
});

namespace quorbel::web {
namespace {

// Counts and positions cross as signed 32-bit ints, so they must stay within 2147483647.
int Units(std::size_t n) { return static_cast<int>(n); }
int Id(Unit unit) { return static_cast<int>(unit); }

}  // namespace

// Group and code names go as bare pointers that UTF8ToString reads up to a zero, so the table's
// names must be zero-terminated.
void DomStart() {
  for (const DomCodeGroup& group : kDomCodes) {
    for (const DomCode& code : group.codes) {
      quorbel_dom_take_code(group.name, code.name, code.value);
    }
  }
  // Comes after both loops, so that the page has been given the whole table when it checks it.
  quorbel_dom_check_codes();
}

void DomCreateWindow(std::u16string_view title, int left, int top, int width, int height) {
  quorbel_dom_create_window(title.data(), Units(title.size()), left, top, width, height);
}

void DomCreateControl(Unit unit, ControlKind kind, std::u16string_view caption, int left, int top,
                      int width, int height, bool tab_stop, bool read_only) {
  quorbel_dom_create_control(Id(unit), static_cast<int>(kind), caption.data(), Units(caption.size()),
                             left, top, width, height, tab_stop, read_only);
}

void DomSetParent(Unit control, Unit parent) { quorbel_dom_set_parent(Id(control), Id(parent)); }
void DomPlace(Unit control, Unit above) { quorbel_dom_place(Id(control), Id(above)); }
void DomShowControl(Unit control, bool visible) { quorbel_dom_show_control(Id(control), visible); }
void DomShowWindow(Unit first_focus) { quorbel_dom_show_window(Id(first_focus)); }
void DomFocus(Unit control) { quorbel_dom_focus(Id(control)); }
void DomSkin(Rgb main, bool on) { quorbel_dom_skin(main.r, main.g, main.b, on); }
void DomOpenInNewTab(std::string_view address) {
  quorbel_dom_open(address.data(), Units(address.size()));
}
int DomScreenWidth() { return quorbel_dom_screen_width(); }
int DomScreenHeight() { return quorbel_dom_screen_height(); }

void DomPostClick(Unit button) { quorbel_dom_post_click(Id(button)); }
void DomPostClose() { quorbel_dom_post_close(); }

Event DomNextEvent(bool wait) {
  const auto type = static_cast<EventType>(quorbel_dom_next_event(wait));
  // Without an event the unit is not asked for, so nothing is read from Module.dom.current.
  if (type == EventType::kNone) return {};
  return {type, static_cast<Unit>(quorbel_dom_event_unit())};
}

// Takes the edit from the page's current event, so it must run before the next DomNextEvent
// replaces that event. The text is sized first, because the page writes straight into its buffer.
BoxEdit DomCurrentEdit() {
  BoxEdit edit{};
  edit.text.resize(static_cast<std::size_t>(quorbel_dom_edit_units()));
  int numbers[6];
  double place[2];
  quorbel_dom_edit(numbers, place, edit.text.data());
  edit.request = static_cast<EditRequest>(numbers[0]);
  edit.key = numbers[1];
  edit.modifiers = static_cast<box::Modifiers>(numbers[2]);
  edit.target = static_cast<Unit>(numbers[3]);
  edit.from = numbers[4];
  edit.to = numbers[5];
  edit.x = place[0];
  edit.y = place[1];
  return edit;
}

BoxGeometry DomBoxGeometry(Unit box) {
  double numbers[3];
  quorbel_dom_box_geometry(Id(box), numbers);
  return {numbers[0], numbers[1], numbers[2]};
}

double DomMeasure(Unit box, char16_t unit) { return quorbel_dom_measure(Id(box), unit); }

bool DomIsWordUnit(char16_t unit) { return quorbel_dom_is_word_unit(unit) != 0; }

// Gives nullopt when the page has no segmenter, which callers can tell from an empty list, the
// answer when there are no segments. The buffer allows for the worst case, three ints per unit: 9
// ints for a text of 3 units. The floor of one segment keeps the buffer from being empty for an
// empty text.
std::optional<std::vector<box::WordSegment>> DomWordSegments(std::u16string_view text) {
  // A segment holds a unit at least: as many as the text has units.
  std::vector<int> numbers(3 * std::max<std::size_t>(text.size(), 1));
  const int count = quorbel_dom_word_segments(text.data(), static_cast<int>(text.size()), numbers.data());
  if (count < 0) return std::nullopt;
  std::vector<box::WordSegment> segments;
  segments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int* segment = &numbers[static_cast<std::size_t>(3 * i)];
    segments.push_back({segment[0], segment[1], segment[2] != 0});
  }
  return segments;
}

void DomSchedulePaint(Unit box) { quorbel_dom_schedule_paint(Id(box)); }

void DomBoxRow(Unit box, int row, std::u16string_view text, int selection_from, int selection_to,
               int composed_from, int composed_to) {
  quorbel_dom_box_row(Id(box), row, text.data(), Units(text.size()), selection_from, selection_to,
                      composed_from, composed_to);
}

void DomBoxRowsDone(Unit box, int rows, int caret_row, double caret_x) {
  quorbel_dom_box_rows_done(Id(box), rows, caret_row, caret_x);
}

// Takes a pointer and a count instead of a view so that a null text can be passed on as such.
void DomBoxAccessible(Unit box, const char16_t* text, std::size_t units, std::size_t from,
                      std::size_t anchor, std::size_t caret) {
  quorbel_dom_box_accessible(Id(box), text, Units(units), Units(from), Units(anchor), Units(caret));
}

void DomBoxAccessibleChange(Unit box, std::size_t at, std::size_t removed, std::u16string_view inserted,
                            std::size_t from) {
  quorbel_dom_box_accessible_change(Id(box), Units(at), Units(removed), inserted.data(), Units(inserted.size()),
                                    Units(from));
}

void DomBusy() { quorbel_dom_busy(); }

void DomLayOutLater(Unit box) { quorbel_dom_lay_out_later(Id(box)); }

void DomAutoScroll(Unit box, bool on, int ms) { quorbel_dom_auto_scroll(Id(box), on, ms); }

void DomSetClipboardText(std::u16string_view text) {
  // Runs to its end without suspending, so the text reaches the page while the copy or cut event
  // that asked for it is still being handled.
  quorbel_dom_set_clipboard_text(text.data(), Units(text.size()));
}

void DomGiveText(std::u16string_view text) { quorbel_dom_give_text(text.data(), Units(text.size())); }

// The list holds the labels' addresses, not copies, so the buttons' texts must stay in place until
// the page has read them. The result is the number the page's message box resolves to.
std::int32_t DomMessageBox(std::u16string_view text, std::u16string_view caption,
                           platform::MessageBoxIcon icon, const DialogButton* buttons,
                           std::size_t button_count, std::int32_t escape_id, bool modal) {
  std::vector<int> list;
  for (std::size_t i = 0; i < button_count; ++i) {
    list.push_back(static_cast<int>(reinterpret_cast<std::uintptr_t>(buttons[i].label.data())));
    list.push_back(Units(buttons[i].label.size()));
    list.push_back(buttons[i].id);
  }
  return quorbel_dom_message_box(text.data(), Units(text.size()), caption.data(),
                                 Units(caption.size()), static_cast<int>(icon), list.data(),
                                 Units(button_count), escape_id, modal);
}

void DomEnd(std::int32_t exit_code) {
  quorbel_dom_end(exit_code);
  std::abort();  // not reached: the program stays suspended in quorbel_dom_end
}

}  // namespace quorbel::web
