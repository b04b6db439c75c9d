// The functions through which scripts read the program's settings: the
// entry-line and sheet-tab options, the recalculation settings, the
// current key event, the international values, message texts, the column separator and line end,
// and the array-to-text conversion that joins with the list separator.
#include "script/settings_functions.h"

#include <cstring>
#include <iterator>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/recalc.h"
#include "formula/value_stack.h"
#include "foundation/datetime.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/product_record.h"
#include "foundation/stream_text.h"
#include "script/args_impl.h"
#include "script/named_events.h"
#include "script/script_events.h"
#include "sheet/cell_text.h"
#include "sheet/intl_setting.h"

namespace {

enum : int {
  FN_ENTRY_OPTION_2 = 45,
  FN_ENTRY_OPTION_3 = 46,
  FN_NO_ANALYSIS = 62,
  FN_KEY_CODE = 114,
  FN_KEY_MODIFIERS = 115,
  FN_ARRAY_TEXTS = 120,
  FN_MESSAGE_WORDS = 122,
  FN_INTL_VALUE = 126,
  FN_POLL_INTERVAL = 130,
  FN_MESSAGE_TEXT = 136,
  FN_ZERO_A = 138,
  FN_ZERO_B = 139,
  FN_SHEET_TAB_OPTION = 146,
  FN_YEAR_WINDOW = 155,
  FN_FOREGROUND = 180,
  FN_WAIT_STATE = 184,
  FN_COLUMN_SEPARATOR = 193,
  FN_LINE_END = 194,
  FN_ONE_A = 198,
  FN_ONE_B = 199,
};
constexpr int MESSAGE_WORD_MAX = 31;
constexpr int MESSAGE_NUMBER_MAX = 65535;

constexpr int id_of(int opcode) { return opcode - OP_PAGE239_BASE; }

// The settings that read as one number.
double setting_number(int id) {
  switch (id) {
    case FN_ENTRY_OPTION_2:
      return product_record.entry_options[1];
    case FN_ENTRY_OPTION_3:
      return product_record.entry_options[2] + 1;
    case FN_KEY_CODE:
      return event_key_get(1);
    case FN_KEY_MODIFIERS:
      return event_key_get(0);
    case FN_POLL_INTERVAL:
      return recalc_state.poll_interval;
    case FN_SHEET_TAB_OPTION:
      return product_record.sheet_tab_option;
    case FN_YEAR_WINDOW:
      return two_digit_year_base;
    case FN_FOREGROUND:
      return recalc_state.foreground;
    case FN_LINE_END:
      return line_end_setting;
    case FN_WAIT_STATE:
      return (interaction_state & WAIT_REPAINTING) != 0;
    case FN_ONE_A:
    case FN_ONE_B:
      return 1;
    default:  // 138, 139
      return 0;
  }
}

// The separator between the cells of a row in text exports: one tab
// unless a script set another.
void column_separator(ValueRecord *v) {
  static const LenString kTab[2] = {1, '\t'};
  const LenString *set = export_column_separator;
  val_set_string(v, set != nullptr ? set : kTab);
}

// Core messages 104 and 105 joined by a blank, split at each blank into
// words of at most 31 characters. One word more than there are blanks, so
// two blanks in a row give an empty word.
void message_words(ValueRecord *v) {
  char text[2 * (PSTR_MAX_LEN + 1) + 2];
  msg_copy_cstr(MSG_EVENT_NAMES, text);
  std::strcat(text, " ");
  const size_t used = std::strlen(text);
  msg_copy_cstr(MSG_EVENT_NAMES_MORE, text + used, sizeof text - used);
  int count = 1;
  for (const char *p = text; *p != '\0'; p++) count += *p == ' ';
  const uint16_t extents[1] = {static_cast<uint16_t>(count)};
  if (!val_make_array(v, 1, extents)) {
    val_set_error(v, ERR_OUT_OF_MEMORY);
    return;
  }
  const char *p = text;
  for (uint16_t i = 0; i < count; i++) {
    LenString word[MESSAGE_WORD_MAX + 1] = {0};
    for (; *p != '\0' && *p != ' '; p++) {
      if (word[0] < MESSAGE_WORD_MAX) word[++word[0]] = static_cast<LenString>(*p);
    }
    if (*p == ' ') p++;
    const uint16_t subs[1] = {i};
    if (!val_array_set_string(v, subs, word)) {
      val_clear(v);
      val_set_error(v, ERR_OUT_OF_MEMORY);
      return;
    }
  }
}

ValueRecord *without_arguments(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return nullptr;
  const int id = id_of(opcode);
  if (id == FN_NO_ANALYSIS) {
    val_set_error(v, ERR_NO_INFORMATION);
  } else if (id == FN_COLUMN_SEPARATOR) {
    column_separator(v);
  } else if (id == FN_MESSAGE_WORDS) {
    message_words(v);
  } else {
    v->number = setting_number(id);
  }
  return v;
}

// An error value's message is that of its code; otherwise the number
// fetched names the message, one above 65535 giving message 0.
void message_text(ValueRecord *v) {
  int n;
  if (v->tag == VAL_ERROR) {
    n = v->error;
  } else {
    if (!val_fetch_ints(v, 1)) return;
    n = vm_int_args[0] > MESSAGE_NUMBER_MAX ? 0 : vm_int_args[0];
  }
  vm_release_value(v);
  val_clear(v);
  val_set_string(v, msg_lookup(n));
}

ValueRecord *with_argument(ValueRecord *top, const uint8_t **, int opcode) {
  switch (id_of(opcode)) {
    case FN_ARRAY_TEXTS:
      vm_array_to_texts(top);
      break;
    case FN_INTL_VALUE:
      intl_setting_value(top);
      break;
    default:
      message_text(top);
      break;
  }
  return top;
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

const FunctionEntry rows[] = {
    {row(FN_ENTRY_OPTION_2), without_arguments},
    {row(FN_ENTRY_OPTION_3), without_arguments},
    {row(FN_NO_ANALYSIS), without_arguments},
    {row(FN_KEY_CODE), without_arguments},
    {row(FN_KEY_MODIFIERS), without_arguments},
    {row(FN_ARRAY_TEXTS), with_argument},
    {row(FN_MESSAGE_WORDS), without_arguments},
    {row(FN_INTL_VALUE), with_argument},
    {row(FN_POLL_INTERVAL), without_arguments},
    {row(FN_MESSAGE_TEXT), with_argument},
    {row(FN_ZERO_A), without_arguments},
    {row(FN_ZERO_B), without_arguments},
    {row(FN_SHEET_TAB_OPTION), without_arguments},
    {row(FN_YEAR_WINDOW), without_arguments},
    {row(FN_FOREGROUND), without_arguments},
    {row(FN_WAIT_STATE), without_arguments},
    {row(FN_COLUMN_SEPARATOR), without_arguments},
    {row(FN_LINE_END), without_arguments},
    {row(FN_ONE_A), without_arguments},
    {row(FN_ONE_B), without_arguments},
};

}  // namespace

const FunctionList settings_function_list = {rows, std::size(rows)};
