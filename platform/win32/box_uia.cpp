// The box's UI Automation provider: one element (IRawElementProviderSimple
// with the Text and Value patterns) per box, and text ranges over it that
// keep two positions of the view's text and read everything else from the
// view when asked, so that a range a client keeps across edits stays valid
// (its positions are clamped to the text as it is then).
#include "platform/win32/box_uia.h"

#include <oleauto.h>

#include <algorithm>
#include <new>
#include <vector>

#include "platform/win32/system_call.h"

namespace quorbel::win32 {
namespace {

using uia::ITextProvider;
using uia::ITextRangeProvider;
using uia::IValueProvider;
using uia::SupportedTextSelection;
using uia::TextPatternRangeEndpoint;
using uia::TextUnit;

constexpr HRESULT kNotAvailable = uia::kElementNotAvailable;
constexpr HRESULT kNotEnabled = uia::kElementNotEnabled;
constexpr HRESULT kInvalidOperation = uia::kInvalidOperation;

// The window property that keeps a box's element between requests.
constexpr wchar_t kElementProperty[] = L"QuorbelUiaElement";

// A range's own identity, asked of a range handed in, so that only ranges
// of this provider are taken for ours.
constexpr IID kBoxRangeId = {0x6a0f3c52, 0x7d1e, 0x4b8a, {0x9c, 0x61, 0x2e, 0x0b, 0x4f, 0x93, 0xd7, 0x15}};

// --- uiautomationcore.dll, looked up by name ---------------------------------

struct UiaCore {
  HRESULT(WINAPI* host_provider_from_hwnd)(HWND, IRawElementProviderSimple**) = nullptr;
  LRESULT(WINAPI* return_raw_element_provider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
  HRESULT(WINAPI* raise_automation_event)(IRawElementProviderSimple*, EVENTID) = nullptr;
  BOOL(WINAPI* clients_are_listening)() = nullptr;
  HRESULT(WINAPI* get_reserved_not_supported_value)(IUnknown**) = nullptr;
  HRESULT(WINAPI* disconnect_provider)(IRawElementProviderSimple*) = nullptr;
};

const UiaCore& Core() {
  static const UiaCore core = [] {
    UiaCore found;
    const HMODULE module = LoadLibraryW(L"uiautomationcore.dll");
    if (module == nullptr) return found;
    FindSystemCall(module, "UiaHostProviderFromHwnd", &found.host_provider_from_hwnd);
    FindSystemCall(module, "UiaReturnRawElementProvider", &found.return_raw_element_provider);
    FindSystemCall(module, "UiaRaiseAutomationEvent", &found.raise_automation_event);
    FindSystemCall(module, "UiaClientsAreListening", &found.clients_are_listening);
    FindSystemCall(module, "UiaGetReservedNotSupportedValue", &found.get_reserved_not_supported_value);
    FindSystemCall(module, "UiaDisconnectProvider", &found.disconnect_provider);
    return found;
  }();
  return core;
}

// --- Variants and arrays -------------------------------------------------------

HRESULT PutString(std::wstring_view text, BSTR* out) {
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

void PutBool(bool value, VARIANT* out) {
  out->vt = VT_BOOL;
  out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The text a client reads: each '\n' of the view as "\r\n", at most
// `max_length` units of that (all when negative).
std::wstring ClientText(std::u16string_view units, int max_length) {
  std::wstring text;
  const std::size_t limit = max_length < 0 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(max_length);
  for (const char16_t unit : units) {
    if (text.size() >= limit) break;
    if (unit == u'\n') {
      text.push_back(L'\r');
      if (text.size() >= limit) break;
    }
    text.push_back(static_cast<wchar_t>(unit));
  }
  return text;
}

// A client's text in the view's terms: "\r\n" one '\n'.
std::u16string ViewText(std::wstring_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    units.push_back(static_cast<char16_t>(text[i]));
  }
  return units;
}

// --- Moving by units ---------------------------------------------------------

bool IsWordUnit(char16_t unit) {
  return unit == u'_' || IsCharAlphaNumericW(static_cast<wchar_t>(unit)) != FALSE;
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Where units begin and end in the view's text as it is now.  Format and
// Page are the document: the text is one format, and a box has no pages.
class Units {
 public:
  explicit Units(UiaBoxSource& source)
      : source_(source), text_(source.Text()), length_(static_cast<int>(text_.size())) {}

  int Length() const { return length_; }
  int Clamp(int position) const { return std::clamp(position, 0, length_); }

  static TextUnit Supported(TextUnit unit) {
    if (unit == uia::TextUnit_Format || unit == uia::TextUnit_Page) return uia::TextUnit_Document;
    if (unit < uia::TextUnit_Character || unit > uia::TextUnit_Document) return uia::TextUnit_Document;
    return unit;
  }

  // The first boundary after `position`, or `position` at the text's end.
  int Next(TextUnit unit, int position) const {
    if (position >= length_) return length_;
    switch (unit) {
      case uia::TextUnit_Character:
        return position + (IsHigh(text_[Index(position)]) && position + 1 < length_ &&
                                   IsLow(text_[Index(position + 1)])
                               ? 2
                               : 1);
      case uia::TextUnit_Word:
        return box::WordForward(position, length_, Pieces(), IsWordUnit);
      case uia::TextUnit_Line:
        return std::max(position + 1, std::min(source_.LineAt(position).end, length_));
      case uia::TextUnit_Paragraph: {
        const std::size_t end = text_.find(u'\n', Index(position));
        return end == std::u16string_view::npos ? length_ : static_cast<int>(end) + 1;
      }
      default:
        return length_;
    }
  }

  // The last boundary before `position`, or `position` at the text's start.
  int Previous(TextUnit unit, int position) const {
    if (position <= 0) return 0;
    switch (unit) {
      case uia::TextUnit_Character:
        return position - (IsLow(text_[Index(position - 1)]) && position >= 2 && IsHigh(text_[Index(position - 2)])
                               ? 2
                               : 1);
      case uia::TextUnit_Word:
        return box::WordBackward(position, length_, Pieces(), IsWordUnit);
      case uia::TextUnit_Line: {
        const int start = Clamp(source_.LineAt(position).start);
        return start < position ? start : Clamp(std::min(source_.LineAt(position - 1).start, position - 1));
      }
      case uia::TextUnit_Paragraph:
        return ParagraphStart(position - 1);
      default:
        return 0;
    }
  }

  // The start of the unit that holds `position`: `position` itself when a
  // unit starts there.
  int StartAtOrBefore(TextUnit unit, int position) const {
    position = Clamp(position);
    switch (unit) {
      case uia::TextUnit_Character:
        return position > 0 && position < length_ && IsLow(text_[Index(position)]) &&
                       IsHigh(text_[Index(position - 1)])
                   ? position - 1
                   : position;
      case uia::TextUnit_Word: {
        const int before = box::WordBackward(position, length_, Pieces(), IsWordUnit);
        const int next = box::WordForward(before, length_, Pieces(), IsWordUnit);
        return next <= position ? next : before;
      }
      case uia::TextUnit_Line:
        return Clamp(std::min(source_.LineAt(position).start, position));
      case uia::TextUnit_Paragraph:
        return ParagraphStart(position);
      default:
        return 0;
    }
  }

  // Whether a unit starts at the text's end: the empty line after a last
  // line break.  A range moved by units may land there, and nowhere else
  // at the end.
  bool UnitStartsAtEnd(TextUnit unit) const {
    const bool ends_in_break = length_ > 0 && text_.back() == u'\n';
    return ends_in_break && (unit == uia::TextUnit_Line || unit == uia::TextUnit_Paragraph);
  }

  // Moves `*position` across up to |count| boundaries, forward for a
  // positive count; gives how many it crossed (negative backward).  With
  // `to_unit_starts`, a step that would end at the text's end where no unit
  // starts is not taken.
  int Walk(TextUnit unit, int* position, int count, bool to_unit_starts) const {
    int moved = 0;
    while (count != 0) {
      const int next = count > 0 ? Next(unit, *position) : Previous(unit, *position);
      if (next == *position) break;
      if (to_unit_starts && next == length_ && !UnitStartsAtEnd(unit)) break;
      *position = next;
      moved += count > 0 ? 1 : -1;
      count += count > 0 ? -1 : 1;
    }
    return moved;
  }

  std::u16string_view Text(int from, int to) const { return text_.substr(Index(from), Index(to - from)); }

 private:
  static std::size_t Index(int position) { return static_cast<std::size_t>(position); }

  int ParagraphStart(int position) const {
    if (position <= 0) return 0;
    const std::size_t before = text_.rfind(u'\n', Index(position - 1));
    return before == std::u16string_view::npos ? 0 : static_cast<int>(before) + 1;
  }

  box::TextUnits Pieces() const {
    return [text = text_](int from, int to) { return text.substr(Index(from), Index(to - from)); };
  }

  UiaBoxSource& source_;
  std::u16string_view text_;
  int length_;
};

// --- The element ----------------------------------------------------------------

class BoxElement;

class BoxRange final : public ITextRangeProvider {
 public:
  BoxRange(BoxElement* element, int start, int end);
  ~BoxRange();
  BoxRange(const BoxRange&) = delete;
  BoxRange& operator=(const BoxRange&) = delete;

  // The range behind `range`, when it is one of ours (not AddRef'd).
  static BoxRange* Ours(ITextRangeProvider* range) {
    if (range == nullptr) return nullptr;
    BoxRange* ours = nullptr;
    if (FAILED(range->QueryInterface(kBoxRangeId, reinterpret_cast<void**>(&ours))) || ours == nullptr) return nullptr;
    ours->Release();
    return ours;
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (id == IID_IUnknown || id == uia::kTextRangeProviderId || id == kBoxRangeId) {
      *object = static_cast<ITextRangeProvider*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // ITextRangeProvider
  HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** clone) override;
  HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* same) override;
  HRESULT STDMETHODCALLTYPE CompareEndpoints(TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                                             TextPatternRangeEndpoint target_endpoint, int* order) override;
  HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) override;
  HRESULT STDMETHODCALLTYPE FindAttribute(int attribute, VARIANT value, BOOL backward,
                                          ITextRangeProvider** found) override;
  HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignore_case, ITextRangeProvider** found) override;
  HRESULT STDMETHODCALLTYPE GetAttributeValue(int attribute, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) override;
  HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** element) override;
  HRESULT STDMETHODCALLTYPE GetText(int max_length, BSTR* text) override;
  HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int* moved) override;
  HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(TextPatternRangeEndpoint endpoint, TextUnit unit, int count,
                                               int* moved) override;
  HRESULT STDMETHODCALLTYPE MoveEndpointByRange(TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                                                TextPatternRangeEndpoint target_endpoint) override;
  HRESULT STDMETHODCALLTYPE Select() override;
  HRESULT STDMETHODCALLTYPE AddToSelection() override { return kInvalidOperation; }
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return kInvalidOperation; }
  HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL align_to_top) override;
  HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** children) override;

 private:
  // The source, with the positions clamped to its text as it is now;
  // nullptr once the box is gone.
  UiaBoxSource* Source();
  int& Endpoint(TextPatternRangeEndpoint endpoint) {
    return endpoint == uia::TextPatternRangeEndpoint_Start ? start_ : end_;
  }

  LONG references_ = 1;
  BoxElement* element_;
  int start_;
  int end_;
};

// A new range of `element` as a client receives it, or nullptr without
// memory.
HRESULT NewRange(BoxElement* element, int start, int end, ITextRangeProvider** range) {
  if (range == nullptr) return E_POINTER;
  *range = new (std::nothrow) BoxRange(element, start, end);
  return *range != nullptr ? S_OK : E_OUTOFMEMORY;
}

// An array of ranges as the Text pattern hands them out.
HRESULT RangeArray(BoxElement* element, int start, int end, SAFEARRAY** ranges) {
  if (ranges == nullptr) return E_POINTER;
  *ranges = nullptr;
  ITextRangeProvider* range = nullptr;
  if (const HRESULT result = NewRange(element, start, end, &range); FAILED(result)) return result;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
  LONG index = 0;
  const HRESULT result = array == nullptr ? E_OUTOFMEMORY : SafeArrayPutElement(array, &index, range);
  range->Release();
  if (FAILED(result)) {
    if (array != nullptr) SafeArrayDestroy(array);
    return result;
  }
  *ranges = array;
  return S_OK;
}

class BoxElement final : public IRawElementProviderSimple, public ITextProvider, public IValueProvider {
 public:
  explicit BoxElement(UiaBoxSource* source) : source_(source) {}
  BoxElement(const BoxElement&) = delete;
  BoxElement& operator=(const BoxElement&) = delete;

  UiaBoxSource* Source() const { return source_; }
  void Disconnect() { source_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (id == IID_IUnknown || id == __uuidof(IRawElementProviderSimple)) {
      *object = static_cast<IRawElementProviderSimple*>(this);
    } else if (id == uia::kTextProviderId) {
      *object = static_cast<ITextProvider*>(this);
    } else if (id == uia::kValueProviderId) {
      *object = static_cast<IValueProvider*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
    if (options == nullptr) return E_POINTER;
    *options = ProviderOptions_ServerSideProvider;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override {
    if (provider == nullptr) return E_POINTER;
    *provider = nullptr;
    if (source_ == nullptr) return kNotAvailable;
    if (pattern == UIA_TextPatternId) *provider = static_cast<ITextProvider*>(this);
    if (pattern == UIA_ValuePatternId) *provider = static_cast<IValueProvider*>(this);
    if (*provider != nullptr) (*provider)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    VariantInit(value);
    if (source_ == nullptr) return kNotAvailable;
    switch (property) {
      case UIA_ControlTypePropertyId:
        value->vt = VT_I4;
        value->lVal = uia::kEditControlTypeId;
        return S_OK;
      case UIA_NamePropertyId:
        value->vt = VT_BSTR;
        return PutString(source_->Name(), &value->bstrVal);
      case UIA_IsKeyboardFocusablePropertyId:
        PutBool(IsWindowEnabled(source_->Window()) != FALSE, value);
        return S_OK;
      case UIA_HasKeyboardFocusPropertyId:
        PutBool(source_->HasFocus(), value);
        return S_OK;
      case UIA_IsPasswordPropertyId:
        PutBool(false, value);
        return S_OK;
      default:
        return S_OK;  // VT_EMPTY: the host provider's answer, or none
    }
  }
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
    if (host == nullptr) return E_POINTER;
    *host = nullptr;
    if (source_ == nullptr) return kNotAvailable;
    if (Core().host_provider_from_hwnd == nullptr) return S_OK;
    return Core().host_provider_from_hwnd(source_->Window(), host);
  }

  // ITextProvider
  HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** ranges) override {
    if (source_ == nullptr) return kNotAvailable;
    const auto [anchor, caret] = source_->Selection();
    return RangeArray(this, std::min(anchor, caret), std::max(anchor, caret), ranges);
  }
  HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** ranges) override {
    if (source_ == nullptr) return kNotAvailable;
    const box::TextSpan shown = source_->VisibleSpan();
    return RangeArray(this, shown.start, shown.end, ranges);
  }
  HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple*, ITextRangeProvider** range) override {
    if (range == nullptr) return E_POINTER;
    *range = nullptr;
    return source_ == nullptr ? kNotAvailable : E_INVALIDARG;  // a box has no children
  }
  HRESULT STDMETHODCALLTYPE RangeFromPoint(uia::UiaPoint point, ITextRangeProvider** range) override {
    if (source_ == nullptr) return kNotAvailable;
    const int position = source_->PositionAt({static_cast<LONG>(point.x), static_cast<LONG>(point.y)});
    return NewRange(this, position, position, range);
  }
  HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** range) override {
    if (source_ == nullptr) return kNotAvailable;
    return NewRange(this, 0, static_cast<int>(source_->Text().size()), range);
  }
  HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(SupportedTextSelection* selection) override {
    if (selection == nullptr) return E_POINTER;
    *selection = uia::SupportedTextSelection_Single;
    return S_OK;
  }

  // IValueProvider
  HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override {
    if (source_ == nullptr) return kNotAvailable;
    if (value == nullptr) return E_INVALIDARG;
    if (!IsWindowEnabled(source_->Window())) return kNotEnabled;
    if (source_->IsReadOnly()) return E_ACCESSDENIED;
    return source_->ReplaceText(value) ? S_OK : E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (source_ == nullptr) return kNotAvailable;
    return PutString(ClientText(source_->Text(), -1), value);
  }
  HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* read_only) override {
    if (read_only == nullptr) return E_POINTER;
    if (source_ == nullptr) return kNotAvailable;
    *read_only = source_->IsReadOnly() ? TRUE : FALSE;
    return S_OK;
  }

 private:
  ~BoxElement() = default;

  LONG references_ = 1;
  UiaBoxSource* source_;
};

// --- The range ---------------------------------------------------------------------

BoxRange::BoxRange(BoxElement* element, int start, int end) : element_(element), start_(start), end_(end) {
  element_->AddRef();
}
BoxRange::~BoxRange() { element_->Release(); }

UiaBoxSource* BoxRange::Source() {
  UiaBoxSource* source = element_->Source();
  if (source == nullptr) return nullptr;
  const int length = static_cast<int>(source->Text().size());
  start_ = std::clamp(start_, 0, length);
  end_ = std::clamp(end_, start_, length);
  return source;
}

HRESULT BoxRange::Clone(ITextRangeProvider** clone) {
  if (Source() == nullptr) return kNotAvailable;
  return NewRange(element_, start_, end_, clone);
}

HRESULT BoxRange::Compare(ITextRangeProvider* range, BOOL* same) {
  if (same == nullptr) return E_POINTER;
  *same = FALSE;
  if (Source() == nullptr) return kNotAvailable;
  BoxRange* other = Ours(range);
  if (other == nullptr) return E_INVALIDARG;
  other->Source();
  *same = other->element_ == element_ && other->start_ == start_ && other->end_ == end_ ? TRUE : FALSE;
  return S_OK;
}

HRESULT BoxRange::CompareEndpoints(TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                                   TextPatternRangeEndpoint target_endpoint, int* order) {
  if (order == nullptr) return E_POINTER;
  *order = 0;
  if (Source() == nullptr) return kNotAvailable;
  BoxRange* other = Ours(target);
  if (other == nullptr || other->element_ != element_) return E_INVALIDARG;
  other->Source();
  *order = Endpoint(endpoint) - other->Endpoint(target_endpoint);
  return S_OK;
}

HRESULT BoxRange::ExpandToEnclosingUnit(TextUnit unit) {
  UiaBoxSource* source = Source();
  if (source == nullptr) return kNotAvailable;
  const Units units(*source);
  unit = Units::Supported(unit);
  start_ = units.StartAtOrBefore(unit, start_);
  end_ = std::max(start_, units.Next(unit, start_));
  return S_OK;
}

HRESULT BoxRange::FindAttribute(int attribute, VARIANT value, BOOL, ITextRangeProvider** found) {
  if (found == nullptr) return E_POINTER;
  *found = nullptr;
  UiaBoxSource* source = Source();
  if (source == nullptr) return kNotAvailable;
  // The one attribute a box answers holds for its whole text.
  if (attribute == uia::kIsReadOnlyAttributeId && value.vt == VT_BOOL &&
      (value.boolVal != VARIANT_FALSE) == source->IsReadOnly()) {
    return NewRange(element_, start_, end_, found);
  }
  return S_OK;
}

HRESULT BoxRange::FindText(BSTR text, BOOL backward, BOOL ignore_case, ITextRangeProvider** found) {
  if (found == nullptr) return E_POINTER;
  *found = nullptr;
  UiaBoxSource* source = Source();
  if (source == nullptr) return kNotAvailable;
  if (text == nullptr) return E_INVALIDARG;
  std::u16string needle = ViewText({text, SysStringLen(text)});
  if (needle.empty()) return S_OK;
  const Units units(*source);
  std::u16string_view haystack = units.Text(start_, end_);
  std::u16string folded;
  if (ignore_case) {
    // Upper case unit for unit, as Windows maps it, on copies of both.
    folded.assign(haystack);
    CharUpperBuffW(reinterpret_cast<wchar_t*>(folded.data()), static_cast<DWORD>(folded.size()));
    CharUpperBuffW(reinterpret_cast<wchar_t*>(needle.data()), static_cast<DWORD>(needle.size()));
    haystack = folded;
  }
  const std::size_t at = backward ? haystack.rfind(needle) : haystack.find(needle);
  if (at == std::u16string_view::npos) return S_OK;
  const int from = start_ + static_cast<int>(at);
  return NewRange(element_, from, from + static_cast<int>(needle.size()), found);
}

HRESULT BoxRange::GetAttributeValue(int attribute, VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  VariantInit(value);
  UiaBoxSource* source = Source();
  if (source == nullptr) return kNotAvailable;
  if (attribute == uia::kIsReadOnlyAttributeId) {
    PutBool(source->IsReadOnly(), value);
    return S_OK;
  }
  // Every other attribute: UI Automation's own "not supported" value.
  if (Core().get_reserved_not_supported_value == nullptr) return S_OK;
  IUnknown* not_supported = nullptr;
  const HRESULT result = Core().get_reserved_not_supported_value(&not_supported);
  if (FAILED(result)) return result;
  value->vt = VT_UNKNOWN;
  value->punkVal = not_supported;
  return S_OK;
}

HRESULT BoxRange::GetBoundingRectangles(SAFEARRAY** rectangles) {
  if (rectangles == nullptr) return E_POINTER;
  *rectangles = nullptr;
  UiaBoxSource* source = Source();
  if (source == nullptr) return kNotAvailable;
  // One rectangle per line of the range on screen: left, top, width and
  // height, in screen pixels.  An empty range on screen gets one of no
  // width at its place, for magnifiers to follow.
  std::vector<double> numbers;
  const auto add = [&](const RECT& rect) {
    numbers.insert(numbers.end(), {static_cast<double>(rect.left), static_cast<double>(rect.top),
                                   static_cast<double>(rect.right - rect.left),
                                   static_cast<double>(rect.bottom - rect.top)});
  };
  const box::TextSpan shown = source->VisibleSpan();
  if (start_ == end_) {
    if (start_ >= shown.start && start_ <= shown.end) {
      RECT place = source->ScreenRect(start_);
      place.right = place.left;
      add(place);
    }
  } else {
    int from = std::max(start_, shown.start);
    const int to = std::min(end_, shown.end);
    while (from < to) {
      const box::TextSpan line = source->LineAt(from);
      const int line_end = std::min(to, std::max(line.end, from + 1));
      const RECT first = source->ScreenRect(from);
      const RECT last = source->ScreenRect(line_end - 1);
      add({first.left, std::min(first.top, last.top), std::max(first.left, last.right),
           std::max(first.bottom, last.bottom)});
      from = line_end;
    }
  }
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(numbers.size()));
  if (array == nullptr) return E_OUTOFMEMORY;
  if (!numbers.empty()) {
    double* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)))) {
      SafeArrayDestroy(array);
      return E_FAIL;
    }
    std::copy(numbers.begin(), numbers.end(), data);
    SafeArrayUnaccessData(array);
  }
  *rectangles = array;
  return S_OK;
}

HRESULT BoxRange::GetEnclosingElement(IRawElementProviderSimple** element) {
  if (element == nullptr) return E_POINTER;
  *element = nullptr;
  if (Source() == nullptr) return kNotAvailable;
  *element = element_;
  element_->AddRef();
  return S_OK;
}

HRESULT BoxRange::GetText(int max_length, BSTR* text) {
  if (text == nullptr) return E_POINTER;
  *text = nullptr;
  UiaBoxSource* source = Source();
  if (source == nullptr) return kNotAvailable;
  return PutString(ClientText(Units(*source).Text(start_, end_), max_length), text);
}

HRESULT BoxRange::Move(TextUnit unit, int count, int* moved) {
  if (moved == nullptr) return E_POINTER;
  *moved = 0;
  UiaBoxSource* source = Source();
  if (source == nullptr) return kNotAvailable;
  if (count == 0) return S_OK;
  const Units units(*source);
  unit = Units::Supported(unit);
  if (start_ == end_) {
    // An insertion point moves as one and stays one.
    *moved = units.Walk(unit, &start_, count, false);
    end_ = start_;
    return S_OK;
  }
  // A range: from the start of the unit its start is in, by whole units,
  // then one unit long.  Left as it was when it cannot move at all.
  int position = units.StartAtOrBefore(unit, start_);
  *moved = units.Walk(unit, &position, count, true);
  if (*moved == 0) return S_OK;
  start_ = position;
  end_ = std::max(position, units.Next(unit, position));
  return S_OK;
}

HRESULT BoxRange::MoveEndpointByUnit(TextPatternRangeEndpoint endpoint, TextUnit unit, int count, int* moved) {
  if (moved == nullptr) return E_POINTER;
  *moved = 0;
  UiaBoxSource* source = Source();
  if (source == nullptr) return kNotAvailable;
  const Units units(*source);
  int& moving = Endpoint(endpoint);
  *moved = units.Walk(Units::Supported(unit), &moving, count, false);
  // An endpoint moved past the other takes it along.
  if (start_ > end_) {
    if (endpoint == uia::TextPatternRangeEndpoint_Start) end_ = start_;
    else start_ = end_;
  }
  return S_OK;
}

HRESULT BoxRange::MoveEndpointByRange(TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                                      TextPatternRangeEndpoint target_endpoint) {
  if (Source() == nullptr) return kNotAvailable;
  BoxRange* other = Ours(target);
  if (other == nullptr || other->element_ != element_) return E_INVALIDARG;
  other->Source();
  Endpoint(endpoint) = other->Endpoint(target_endpoint);
  if (start_ > end_) {
    if (endpoint == uia::TextPatternRangeEndpoint_Start) end_ = start_;
    else start_ = end_;
  }
  return S_OK;
}

HRESULT BoxRange::Select() {
  UiaBoxSource* source = Source();
  if (source == nullptr) return kNotAvailable;
  source->Select(start_, end_);
  return S_OK;
}

HRESULT BoxRange::ScrollIntoView(BOOL align_to_top) {
  UiaBoxSource* source = Source();
  if (source == nullptr) return kNotAvailable;
  source->ShowPosition(align_to_top ? start_ : end_, align_to_top != FALSE);
  return S_OK;
}

HRESULT BoxRange::GetChildren(SAFEARRAY** children) {
  if (children == nullptr) return E_POINTER;
  *children = nullptr;
  if (Source() == nullptr) return kNotAvailable;
  *children = SafeArrayCreateVector(VT_UNKNOWN, 0, 0);
  return *children != nullptr ? S_OK : E_OUTOFMEMORY;
}

BoxElement* ElementOf(HWND window) { return static_cast<BoxElement*>(GetPropW(window, kElementProperty)); }

void Raise(HWND window, EVENTID event) {
  BoxElement* element = ElementOf(window);
  const UiaCore& core = Core();
  if (element == nullptr || core.raise_automation_event == nullptr) return;
  if (core.clients_are_listening != nullptr && !core.clients_are_listening()) return;
  core.raise_automation_event(element, event);
}

}  // namespace

IRawElementProviderSimple* UiaBoxProviderOf(HWND window, UiaBoxSource* source) {
  BoxElement* element = ElementOf(window);
  if (element == nullptr) {
    element = new (std::nothrow) BoxElement(source);
    if (element == nullptr) return nullptr;
    // The property holds the first reference.
    if (!SetPropW(window, kElementProperty, element)) {
      element->Release();
      return nullptr;
    }
  }
  element->AddRef();
  return element;
}

std::optional<LRESULT> AnswerUiaObject(HWND window, WPARAM w_param, LPARAM l_param, UiaBoxSource* source) {
  // The object id is a 32-bit value, whether or not the sender widened it
  // with its sign.
  if (static_cast<LONG>(static_cast<DWORD>(l_param)) != uia::kRootObjectId) return std::nullopt;
  const UiaCore& core = Core();
  if (core.return_raw_element_provider == nullptr || source == nullptr) return std::nullopt;
  IRawElementProviderSimple* element = UiaBoxProviderOf(window, source);
  if (element == nullptr) return std::nullopt;
  const LRESULT answer = core.return_raw_element_provider(window, w_param, l_param, element);
  element->Release();
  return answer;
}

void ForgetUiaSource(HWND window) {
  BoxElement* element = ElementOf(window);
  if (element == nullptr) return;
  RemovePropW(window, kElementProperty);
  element->Disconnect();
  const UiaCore& core = Core();
  // Tells UI Automation that the window's providers are going away, so
  // that it lets go of what it keeps of them.
  if (core.return_raw_element_provider != nullptr) core.return_raw_element_provider(window, 0, 0, nullptr);
  if (core.disconnect_provider != nullptr) core.disconnect_provider(element);
  element->Release();
}

void RaiseUiaTextChanged(HWND window) { Raise(window, uia::kTextChangedEventId); }
void RaiseUiaSelectionChanged(HWND window) { Raise(window, uia::kTextSelectionChangedEventId); }

}  // namespace quorbel::win32
