// Name tokens of the BIFF formula decoder: defined names of the workbook,
// names of other workbooks and add-ins, and the BIFF3/4 names that stand
// for references.
#include <cstring>

#include "formats/excel/biff_decode.h"
#include "formats/excel/biff_decode_impl.h"
#include "formats/excel/biff_import.h"
#include "foundation/messages.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"

namespace {

BiffDecodeCall &call = biff_call;

constexpr int OLD_SHEET_COLUMNS = 256;
// A BIFF3/4 external name that holds a definition (stored by the reader
// as this byte, a u16 token count and the tokens).
constexpr uint8_t DEFINITION_MARK = 0xFF;
// A BIFF3/4 workbook name whose first character is this one is a
// reference written as a definition.
constexpr uint8_t REFERENCE_NAME_MARK = 0x01;

void push_pstr(ExcelReader *r, const LenString *text) {
  char buffer[PSTR_MAX_LEN + 1];
  std::memcpy(buffer, text + 1, text[0]);
  buffer[text[0]] = '\0';
  biff_stack_push(r, buffer);
}

// The external-name list of the external sheet (BIFF2-5) or book (BIFF8)
// of the name at hand, or null.
const BiffExternNames *external_names(ExcelReader *r) {
  int list = biff_extern_index;
  if (call.version == BIFF_V8) {
    if (list < 0 || list >= r->state.extern_sheet_count || r->state.extern_sheets == nullptr)
      return nullptr;
    list = r->state.extern_sheets[list].book;
  }
  if (r->state.extern_names == nullptr || list < 0 || list >= r->state.extern_name_list_count)
    return nullptr;
  const BiffExternNames *names = &r->state.extern_names[list];
  return names->names != nullptr ? names : nullptr;
}

const LenString *external_name(const BiffExternNames *list, int index) {
  if (index < 1 || index > list->count || list->names[index - 1] == nullptr) return nullptr;
  return list->names[index - 1];
}

const BiffNameEntry *workbook_name(ExcelReader *r, int index) {
  if (r->state.names == nullptr || index < 1 || index > r->state.name_count) return nullptr;
  return &r->state.names[index - 1];
}

// A workbook name, quoted (each quote doubled) as reference text quotes a
// name. A name that is none of ours, or that would read as a cell, cannot
// stand for the file's.
void push_workbook_name(ExcelReader *r, const LenString *name) {
  if (name == nullptr || !name_is_valid(name) || ref_parse_cell(name, 0)) biff_mark_unsupported();
  if (name == nullptr) {
    biff_stack_push(r, msg_cstr(1297));
    return;
  }
  char quoted[ref_quoted_size(PSTR_MAX_LEN) + 1];
  size_t n = ref_quote_text(quoted, reinterpret_cast<const char *>(name + 1), name[0]);
  quoted[n] = '\0';
  biff_stack_push(r, quoted);
}

// Decodes a reference token held elsewhere (a name's definition) as if it
// stood in this list, in name mode.
void decode_definition_reference(ExcelReader *r, const uint8_t *tokens, int length) {
  BiffDecodeCall saved = call;
  call.tokens = tokens;
  call.size = length;
  call.position = 1;
  call.name_mode = true;
  call.stop = false;
  int token = (tokens[0] & 0x1F) | 0x20;
  biff_decode_reference(r, token);
  int16_t unsupported = call.unsupported;
  call = saved;
  call.unsupported = unsupported;
}

// The name's definition token list of a BIFF3/4 reference name, when its
// first token is a relative cell or area; otherwise the empty text.
void push_reference_name(ExcelReader *r, const BiffNameEntry *entry) {
  int first = entry->tokens != nullptr && entry->token_length > 0 ? entry->tokens[0] : 0;
  int base = (first & 0x1F) | 0x20;
  if (first >= 0x20 && (base == 0x2C || base == 0x2D)) {
    decode_definition_reference(r, entry->tokens, entry->token_length);
  } else {
    biff_stack_push(r, "");
  }
}

// The sheet a BIFF3/4 external definition refers to: the byte the reader
// stored after the book name.
int definition_sheet(const LenString *book) {
  if (book == nullptr || book[0] == 255) {
    biff_mark_unsupported();
    return 0;
  }
  return book[book[0] + 1];
}

// Whether the book stands for the document being read.
bool current_document_book(const LenString *book) {
  return book != nullptr && book[0] == 1 && book[1] == 0x00;
}

// A BIFF3/4 external name that holds a definition: reference text of its
// first token; the absolute bits from the name token's own operand
// (`operand` bytes 3-4 and 5-6), as Excel writes them 0: absolute.
// Returns whether the definition is of the current document.
bool push_external_definition(ExcelReader *r, const LenString *entry, const LenString *book,
                              int operand) {
  int sheet = definition_sheet(book);
  const uint8_t *bytes = entry;
  int length = bytes[1] | bytes[2] << 8;
  const uint8_t *tokens = bytes + 3;
  unsigned flags = 0x0F;
  int first_word = biff_operand_u16(operand + 3), second_word = biff_operand_u16(operand + 5);
  if (first_word & 0x8000) flags &= ~0x01u;
  if (first_word & 0x4000) flags &= ~0x02u;
  if (second_word & 0x8000) flags &= ~0x04u;
  if (second_word & 0x4000) flags &= ~0x08u;
  int column0 = sheet * OLD_SHEET_COLUMNS;
  if (sheet >= 128) biff_mark_unsupported();
  int token = length > 0 ? (tokens[0] & 0x1F) | 0x20 : 0;
  LenString text[REF_TEXT_SIZE];
  if (token == 0x2C && length >= 4) {
    int row = (tokens[1] | tokens[2] << 8) & 0x3FFF;
    cell_ref_text(text, REF_TEXT_NO_SHEET, row, column0 + tokens[3], flags,
                  REF_TEXT_DOCUMENT_STYLE);
  } else if (token == 0x2D && length >= 7) {
    int first_row = (tokens[1] | tokens[2] << 8) & 0x3FFF;
    int last_row = (tokens[3] | tokens[4] << 8) & 0x3FFF;
    range_ref_text(text, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, first_row, last_row,
                   column0 + tokens[5], column0 + tokens[6], flags, REF_TEXT_DOCUMENT_STYLE);
  } else {
    text[0] = 0;
  }
  push_pstr(r, text);
  bool current = current_document_book(book);
  if (current) call.single_ref = 1;
  return current;
}

const LenString *old_book(ExcelReader *r) {
  int index = biff_extern_index;
  if (r->state.extern_sheets5 == nullptr || index < 0 || index >= r->state.extern_capacity)
    return nullptr;
  return r->state.extern_sheets5[index].book;
}

void decode_old(ExcelReader *r, int prefix) {
  int index = biff_operand_u16(prefix);
  const BiffExternNames *list = (biff_bracket_open || call.external) ? external_names(r) : nullptr;
  bool wrap = list != nullptr;
  if (list != nullptr) {
    const LenString *entry = external_name(list, index);
    if (entry == nullptr) {
      biff_mark_unsupported();
      biff_stack_push(r, msg_cstr(1297));
    } else if (call.version != BIFF_V2 && entry[0] == DEFINITION_MARK) {
      if (push_external_definition(r, entry, old_book(r), prefix)) wrap = false;
    } else {
      push_pstr(r, entry);
    }
  } else {
    const BiffNameEntry *entry = workbook_name(r, index);
    if (entry == nullptr || entry->reference_flag == 0) biff_mark_unsupported();
    if (entry != nullptr && call.version != BIFF_V2 && entry->name != nullptr &&
        entry->name[0] > 0 && entry->name[1] == REFERENCE_NAME_MARK) {
      push_reference_name(r, entry);
    } else {
      push_workbook_name(r, entry != nullptr ? entry->name : nullptr);
    }
  }
  if (wrap) biff_wrap_external(r, old_book(r));
}

void decode_new(ExcelReader *r, int prefix) {
  int index = biff_operand_u16(prefix);
  const BiffExternNames *list = call.external ? external_names(r) : nullptr;
  if (list != nullptr) {
    const LenString *entry = external_name(list, index);
    if (entry == nullptr) {
      biff_mark_unsupported();
      biff_stack_push(r, msg_cstr(1297));
    } else {
      push_pstr(r, entry);
    }
  } else {
    const BiffNameEntry *entry = workbook_name(r, index);
    if (entry != nullptr && biff_is_future_function(entry->name)) {
      push_pstr(r, entry->name);  // no reference: the add-in call that names it decides
    } else {
      if (entry == nullptr || entry->reference_flag == 0) biff_mark_unsupported();
      push_workbook_name(r, entry != nullptr ? entry->name : nullptr);
    }
  }
  if (!call.external) return;
  // An add-in's function has no book; a name of the workbook itself ":".
  const LenString *book = nullptr;
  if (call.version == BIFF_V8) {
    const BiffExternSheet *sheet = biff_extern_index < r->state.extern_sheet_count
                                       ? &r->state.extern_sheets[biff_extern_index]
                                       : nullptr;
    if (sheet != nullptr && sheet->book < r->state.extern_book_count)
      book = r->state.extern_books[sheet->book].book;
  } else {
    book = old_book(r);
  }
  if (book != nullptr && book[0] > 0 && book[1] != ':') biff_wrap_external(r, book);
}

}  // namespace

void biff_decode_name(ExcelReader *r, int token) {
  bool v8 = call.version == BIFF_V8;
  int prefix = 0;
  if (token == 0x39) prefix = v8 ? 2 : 10;
  static const int8_t name_operand[] = {7, 10, 10, 14, 4};
  int size = prefix + name_operand[call.version];
  if (!biff_operand_room(size)) return;
  if (token == 0x39) {
    if (v8) {
      call.external = true;
      biff_extern_index = biff_operand_u16(0);
      if (r->state.extern_sheets == nullptr || biff_extern_index >= r->state.extern_sheet_count) {
        biff_mark_unsupported();
        call.external = false;
      }
    } else {
      int number = static_cast<int16_t>(biff_operand_u16(0));
      if (number >= 0) {
        call.external = true;
        biff_extern_index = number - 1;
      }
    }
  }
  if (biff_call_old()) {
    decode_old(r, prefix);
  } else {
    decode_new(r, prefix);
  }
  biff_operand_skip(size);
}
