// The "$" button: the reference before the caret steps through its
// absolute forms (relative, absolute, column absolute, row absolute and
// back), and with a sheet part the sheet's form steps too.
#include <cstring>
#include <string>

#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/text_edit.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_part.h"
#include "sheetwin/entry_point_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Absolute bits of the two corners: 0 relative, 0xf absolute, 0xa the
// columns, 5 the rows.
uint8_t next_corner_bits(uint8_t bits) {
  // For A1 the steps read $A$1, $A1, A$1 and A1 again. A mix outside these four, such as 0x3, is
  // returned unchanged.
  switch (bits) {
    case 0x0:
      return 0xf;
    case 0xf:
      return 0xa;
    case 0xa:
      return 0x5;
    case 0x5:
      return 0x0;
    default:
      return bits;
  }
}

// Sheet bits (high four): relative position, absolute position, named.
uint8_t next_sheet_bits(uint8_t bits) {
  // Both ends step together: 0x5 marks both positions absolute, and the bits 0x2 and 0x8 ask for a
  // name at the first and last end. 0xa, named without the absolute bits, joins the round at
  // relative.
  switch (bits) {
    case 0x0:
      return 0x5;
    case 0x5:
      return 0xf;
    case 0xa:
    case 0xf:
      return 0x0;
    default:
      return bits;
  }
}

// The reference to cycle: the text with the wrapper taken off.
struct Wrapped {
  std::string inner;
  bool wrapped;
};

Wrapped unwrap(const std::string &text) {
  const std::string name = entry_wrapper_name();
  const size_t n = name.size();
  // The name matches in either case but must be followed directly by the parenthesis and at least
  // one more character. The closing parenthesis may be absent; entry_dollar_cycle writes one in
  // either case.
  if (n > 0 && text.size() > n + 1 &&
      str_compare_nocase_n(text.c_str(), name.c_str(), static_cast<int>(n)) == 0 &&
      text[n] == '(') {
    std::string inner = text.substr(n + 1);
    if (!inner.empty() && inner.back() == ')') inner.pop_back();
    return {inner, true};
  }
  return {text, false};
}

// One end's sheet as the new flags write it: a name for a named end,
// else a position (-1 none).
struct SheetPart {
  const LenString *name;
  int position;
};

SheetPart sheet_part(const RefSpec &parsed, int sheet, const LenString *written,
                     int written_position, bool named) {
  const WorksheetDocument *document = parsed.range.document;
  // What the text itself wrote comes first; the sheet's own name or position is looked up only
  // where it wrote none.
  const LenString *name = written[0] != 0 ? written : nullptr;
  if (name == nullptr && document != nullptr && sheet >= 0) name = sheet_name(document, sheet);
  int position = written_position;
  if (position < 0 && document != nullptr && sheet >= 0) position = sheet_position(document, sheet);
  // At most one of the two is set, so the writer is never given both a name and a position for the
  // same end.
  return named ? SheetPart{name, -1} : SheetPart{nullptr, position};
}

}  // namespace

void entry_dollar_cycle(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  SheetEntryPart &entry = tail->entry;
  ControlRecord *control = entry.active_text;
  if (control == nullptr) return;
  const TextEditState &t = control->text;
  // A reference just pointed is the inserted one before the caret.
  const int length =
      entry.insertion_state >= 0 ? entry.insertion_state : entry.inserted_reference[0];
  // With the caret at 10 and a length of 4, characters 6 to 10 are taken; a selection after the
  // caret's start is included.
  const int32_t start = t.sel_start - length, end = t.sel_end;
  if (start < 0 || end < start || end - start > PSTR_MAX_LEN) return;
  const Wrapped text = unwrap(std::string(text_real_chars(&t) + start, text_real_chars(&t) + end));
  RefSpec parsed{};
  // Text that does not parse as a reference, or that leaves name_index set, is not changed.
  if (!parse_reference_text(&parsed, text.inner.c_str(), 0) || name_index != -1) return;
  uint8_t flags = ref_flags;
  range_normalize_sheets(&parsed, &flags);
  const RangeRef &range = parsed.range;
  bool has_sheet = parsed.first_sheet_name[0] != 0 || parsed.last_sheet_name[0] != 0 ||
                   parsed.first_sheet_position >= 0 || parsed.last_sheet_position >= 0;
  const auto on_current = [](int sheet) { return sheet == -2 || sheet == current_sheet; };
  // A reference to the current sheet of the current document loses its sheet part, and the sheet
  // bits are cleared to match.
  if (range.document == current_document && on_current(range.first_sheet) &&
      on_current(range.last_sheet)) {
    has_sheet = false;
    flags &= 0x0f;
  }
  const uint8_t low = flags & 0x0f;
  const uint8_t cycled = next_corner_bits(low);
  uint8_t high = flags >> 4;
  // The sheet form steps once per full round of the corners, as they return to relative: 0x05
  // becomes 0x50, then 0x5f, 0x5a, 0x55 and 0xf0.
  if (low == 0x5 && cycled == 0 && has_sheet) high = next_sheet_bits(high);
  flags = static_cast<uint8_t>(high << 4 | cycled);

  LenString out[PSTR_MAX_LEN + 2];
  out[0] = 0;
  std::string built;
  if (text.wrapped) built = std::string(entry_wrapper_name()) + "(";
  // Whether a document prefix is needed is judged from the window where pointing began, if there
  // is one, not from the window passed in.
  WindowRecord *origin =
      entry_pointing_origin.window != nullptr ? entry_pointing_origin.window : window;
  if (range.document != nullptr && range.document != win_document(origin)) {
    entry_document_prefix(range.document, out);
    built.append(reinterpret_cast<const char *>(out + 1), out[0]);
  }
  if (has_sheet) {
    const SheetPart first = sheet_part(parsed, range.first_sheet, parsed.first_sheet_name,
                                       parsed.first_sheet_position, (flags & 0x20) != 0);
    const SheetPart last = sheet_part(parsed, range.last_sheet, parsed.last_sheet_name,
                                      parsed.last_sheet_position, (flags & 0x80) != 0);
    range_ref_text_named(out, first.name, last.name, first.position, last.position, range.first_row,
                         range.last_row, range.first_column, range.last_column, flags,
                         REF_TEXT_DOCUMENT_STYLE);
  } else {
    range_ref_text(out, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, range.first_row, range.last_row,
                   range.first_column, range.last_column, flags, REF_TEXT_DOCUMENT_STYLE);
  }
  built.append(reinterpret_cast<const char *>(out + 1), out[0]);
  if (text.wrapped) built += ")";
  // The added signs can make the text too long; it is then left as it was, along with the
  // insertion state.
  if (built.size() > PSTR_MAX_LEN) return;
  if (!entry_replace_text(window, start, end, built.data(), static_cast<int32_t>(built.size()))) {
    return;
  }
  // Recorded only once the text is replaced, so the next press steps back over the new length: 4
  // characters for $A$1 where A1 had 2.
  entry.insertion_flags = flags;
  entry.insertion_state = static_cast<int16_t>(built.size());
}
