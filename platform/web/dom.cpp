#include "platform/web/dom.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <vector>

// Pointers and sizes are 32-bit numbers on this side.  The bodies below only
// carry values across: what a number means is read in dom.js, by the names
// of dom_codes.h.

EM_JS(void, quorbel_dom_take_code, (const char* group, const char* name, int value), {
  Module.dom.takeCode(UTF8ToString(group), UTF8ToString(name), value);
});
EM_JS(void, quorbel_dom_check_codes, (), { Module.dom.checkCodes(); });

EM_JS(void, quorbel_dom_create_window,
      (const char16_t* title, int title_units, int left, int top, int width, int height), {
        Module.dom.createWindow(QuorbelDom.text(title, title_units), left, top, width, height);
      });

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
EM_JS(void, quorbel_dom_open, (const char* address, int length), {
  // A new tab that cannot reach back into this page.
  const url = new TextDecoder().decode(HEAPU8.subarray(address, address + length));
  window.open(url, '_blank', 'noopener,noreferrer');
});
EM_JS(int, quorbel_dom_screen_width, (), { return document.documentElement.clientWidth; });
EM_JS(int, quorbel_dom_screen_height, (), { return document.documentElement.clientHeight; });

EM_JS(void, quorbel_dom_post_click, (int unit), { Module.dom.postClick(unit); });
EM_JS(void, quorbel_dom_post_close, (), { Module.dom.postClose(); });
EM_ASYNC_JS(int, quorbel_dom_next_event, (int wait), { return await Module.dom.next(!!wait); });
EM_JS(int, quorbel_dom_event_unit, (), { return Module.dom.current.unit; });

EM_JS(int, quorbel_dom_input_units, (), { return Module.dom.current.text.length; });
EM_JS(void, quorbel_dom_input, (int* numbers, char16_t* inserted), {
  const input = Module.dom.current;
  HEAP32[numbers >> 2] = input.from;
  HEAP32[(numbers >> 2) + 1] = input.removed;
  HEAP32[(numbers >> 2) + 2] = input.units;
  HEAP32[(numbers >> 2) + 3] = input.caret;
  QuorbelDom.write(input.text, inserted);
});

EM_JS(int, quorbel_dom_asked_units, (), { return Module.dom.asked.length; });
EM_JS(void, quorbel_dom_asked_input, (char16_t* out), { QuorbelDom.write(Module.dom.asked, out); });

EM_JS(int, quorbel_dom_box_units, (int unit), { return Module.dom.box(unit).value.length; });
EM_JS(void, quorbel_dom_box_text, (int unit, char16_t* out), {
  QuorbelDom.write(Module.dom.box(unit).value, out);
});
EM_JS(void, quorbel_dom_box_selection, (int unit, int* out), {
  const selection = Module.dom.boxSelection(unit);
  HEAP32[out >> 2] = selection.anchor;
  HEAP32[(out >> 2) + 1] = selection.caret;
});
EM_JS(void, quorbel_dom_set_box_text, (int unit, const char16_t* text, int units), {
  Module.dom.setBoxText(unit, QuorbelDom.text(text, units));
});
EM_JS(void, quorbel_dom_change_box_text, (int unit, int from, int to, const char16_t* text, int units), {
  Module.dom.changeBoxText(unit, from, to, QuorbelDom.text(text, units));
});
EM_JS(void, quorbel_dom_repair_box, (int unit, int from, int to, const char16_t* text, int units, int caret), {
  Module.dom.repairBox(unit, from, to, QuorbelDom.text(text, units), caret);
});
EM_JS(void, quorbel_dom_select_in_box, (int unit, int anchor, int caret), {
  Module.dom.selectInBox(unit, anchor, caret);
});
EM_JS(void, quorbel_dom_scroll_box_to_caret, (int unit), { Module.dom.scrollToCaret(unit); });

EM_ASYNC_JS(int, quorbel_dom_message_box,
            (const char16_t* text, int text_units, const char16_t* caption, int caption_units,
             int icon, const int* buttons, int button_count, int escape_id, int modal), {
              const list = [];
              for (let i = 0; i < button_count; ++i) {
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

int Units(std::size_t n) { return static_cast<int>(n); }
int Id(Unit unit) { return static_cast<int>(unit); }

}  // namespace

void DomStart() {
  for (const DomCodeGroup& group : kDomCodes) {
    for (const DomCode& code : group.codes) {
      quorbel_dom_take_code(group.name, code.name, code.value);
    }
  }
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
  if (type == EventType::kNone) return {};
  return {type, static_cast<Unit>(quorbel_dom_event_unit())};
}

BoxInput DomCurrentInput() {
  BoxInput input{};
  input.inserted.resize(static_cast<std::size_t>(quorbel_dom_input_units()));
  int numbers[4];
  quorbel_dom_input(numbers, input.inserted.data());
  input.from = static_cast<std::size_t>(numbers[0]);
  input.removed = static_cast<std::size_t>(numbers[1]);
  input.units_now = static_cast<std::size_t>(numbers[2]);
  input.caret = static_cast<std::size_t>(numbers[3]);
  return input;
}

box::ControlText DomAskedInput() {
  box::ControlText text(static_cast<std::size_t>(quorbel_dom_asked_units()), u'\0');
  quorbel_dom_asked_input(text.data());
  return text;
}

box::ControlText DomBoxText(Unit box) {
  box::ControlText text(static_cast<std::size_t>(quorbel_dom_box_units(Id(box))), u'\0');
  quorbel_dom_box_text(Id(box), text.data());
  return text;
}

std::pair<std::size_t, std::size_t> DomBoxSelection(Unit box) {
  int selection[2];
  quorbel_dom_box_selection(Id(box), selection);
  return {static_cast<std::size_t>(selection[0]), static_cast<std::size_t>(selection[1])};
}

void DomSetBoxText(Unit box, std::u16string_view text) {
  quorbel_dom_set_box_text(Id(box), text.data(), Units(text.size()));
}

void DomChangeBoxText(Unit box, std::size_t from, std::size_t to, std::u16string_view text) {
  quorbel_dom_change_box_text(Id(box), Units(from), Units(to), text.data(), Units(text.size()));
}

void DomRepairBox(Unit box, std::size_t from, std::size_t to, std::u16string_view text,
                  std::size_t caret) {
  quorbel_dom_repair_box(Id(box), Units(from), Units(to), text.data(), Units(text.size()), Units(caret));
}

void DomSelectInBox(Unit box, std::size_t anchor, std::size_t caret) {
  quorbel_dom_select_in_box(Id(box), Units(anchor), Units(caret));
}

void DomScrollBoxToCaret(Unit box) { quorbel_dom_scroll_box_to_caret(Id(box)); }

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
