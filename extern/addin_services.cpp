// The service vector: values, texts, timers, input sources and the
// dynamic loader, as add-in libraries reach them. The value services
// follow the value layout in force (compact while an old-style library's
// function runs).
#include <X11/Intrinsic.h>

#include <cstring>

#include "extern/addin_vectors.h"
#include "extern/boundin.h"
#include "formula/arg_fetch.h"
#include "formula/value_ref.h"
#include "foundation/chartables.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "platform/dynload.h"
#include "shell/event_loop.h"
#include "shell/input_sources.h"
#include "shell/process_start.h"
#include "shell/process_version.h"

namespace {

constexpr uintptr_t INTERFACE_WORD = 0x310;
const char PRODUCT_NAME[] = "VorlaPro";

// A value in the layout in force, as a full record.
ValueRecord full_of(const ValueRecord *v) {
  // Zeroed first, so a field that the conversion leaves unset reads as zero rather than as stack
  // contents.
  ValueRecord full{};
  // In compact mode the pointer really addresses a CompactValueRecord, so copying it as a
  // ValueRecord would read the wrong layout. Code here that inspects a library's value goes
  // through this function first.
  if (compact_value_mode) {
    val_from_compact(reinterpret_cast<const CompactValueRecord *>(v), &full);
  } else {
    full = *v;
  }
  return full;
}

int is_array(const ValueRecord *v) { return full_of(v).tag == VAL_ARRAY; }

int store_text(ValueRecord *a, const uint16_t *subs, const LenString *text) {
  // The zeroed buffer has length byte 0, so a null text is stored as an empty string.
  LenString copy[PSTR_MAX_LEN + 2] = {0};
  if (text != nullptr) std::memcpy(copy, text, size_t{text[0]} + 1);
  // Conversion works on the local copy, which leaves the library's own text unchanged. A function
  // with the raw flag gets its bytes stored as they are.
  if (!addin_call_raw) xlat_from_external(copy + 1, copy[0]);
  return val_array_set_string(a, subs, copy);
}

int store_element(ValueRecord *a, const uint16_t *subs, const ValueRecord *element) {
  if (!is_array(a)) return 0;
  const ValueRecord e = full_of(element);
  // Here the payload holds the address of a library text, so it takes the converting path. Other
  // elements go to val_array_set still in the layout in force.
  if (e.tag == VAL_HEAP_TEXT) return store_text(a, subs, addin_value_text(e.payload));
  return val_array_set(a, subs, element);
}

// A text element comes back as the address of a converted copy, valid
// until the next fetch.
int fetch_element(const ValueRecord *a, const uint16_t *subs, ValueRecord *out) {
  static LenString text[PSTR_MAX_LEN + 2];
  if (!is_array(a)) return 0;
  // The element lands in `out` first and is then decoded from there, so a value that is not text
  // stays exactly as val_array_get wrote it.
  const int found = val_array_get(a, subs, out);
  ValueRecord e = full_of(out);
  if (e.tag != VAL_OWNED_TEXT && e.tag != VAL_HEAP_TEXT) return found;
  const LenString *t = val_text(&e);
  text[0] = 0;
  if (t != nullptr) std::memcpy(text, t, size_t{t[0]} + 1);
  if (!addin_call_raw) xlat_to_system(text + 1, text[0], 0);
  // The record is cleared before it is retagged, so nothing of the old text's payload remains
  // beside the new address.
  e = ValueRecord{};
  e.tag = VAL_HEAP_TEXT;
  addin_set_value_text(e.payload, text);
  if (compact_value_mode) {
    val_to_compact(&e, reinterpret_cast<CompactValueRecord *>(out));
  } else {
    *out = e;
  }
  return found;
}

// Builds the text in a full record and narrows it if the layout is compact, then raises the flag
// that tells the caller a result is already in place.
void set_result_text(ValueRecord *v, const LenString *text) {
  ValueRecord full{};
  val_set_string(&full, text);
  if (compact_value_mode) {
    val_to_compact(&full, reinterpret_cast<CompactValueRecord *>(v));
  } else {
    *v = full;
  }
  addin_result_placed = 1;
}

unsigned long add_timer(AddinTimerProc proc, const AddinInterval *interval, void *data) {
  // Xt takes milliseconds: 2 seconds and 500000 microseconds give 2000 + 500 = 2500. A part below
  // one millisecond is dropped, so 1999 microseconds count as 1.
  const unsigned long ms = static_cast<unsigned long>(interval->seconds) * 1000 +
                           static_cast<unsigned long>(interval->microseconds) / 1000;
  return XtAppAddTimeOut(app_context, ms, reinterpret_cast<XtTimerCallbackProc>(proc), data);
}

void remove_timer(unsigned long id) { XtRemoveTimeOut(id); }

unsigned long add_input(int descriptor, unsigned long condition, AddinInputProc proc, void *data) {
  return XtAppAddInput(app_context, descriptor, reinterpret_cast<XtPointer>(condition),
                       reinterpret_cast<XtInputCallbackProc>(proc), data);
}

void remove_input(unsigned long id) { event_remove_input(id); }

void out_of_memory() { report_error(ERR_OUT_OF_MEMORY); }

// Converts a fresh duplicate in place and hands it over without keeping a reference; the source
// text is untouched. Null means the duplicate could not be made.
LenString *converted_copy(const LenString *text, bool to_system) {
  LenString *copy = pstr_dup(text);
  if (copy == nullptr) return nullptr;
  if (to_system) {
    xlat_to_system(copy + 1, copy[0], 0);
  } else {
    xlat_from_external(copy + 1, copy[0]);
  }
  return copy;
}
LenString *to_system(const LenString *text) { return converted_copy(text, true); }
LenString *from_system(const LenString *text) { return converted_copy(text, false); }

int16_t last_error_word() { return vm_cell_error_word; }

// Goes through find_boundin, so case is ignored. The handle still belongs to the library's record,
// and unload_boundin closes it.
void *loaded_library(const char *name) {
  LenString key[PSTR_MAX_LEN + 2];
  const BoundinLibrary *b = find_boundin(c_to_pstr(name, key));
  return b != nullptr ? b->handle : nullptr;
}

// The outputs are ordered day, month, year here but year, month, day in serial_to_date, so the
// pointers are passed in swapped order.
void serial_to_dmy(const int32_t *serial, int32_t *day, int32_t *month, int32_t *year) {
  const double value = *serial;
  serial_to_date(&value, year, month, day);
}

int32_t dmy_to_serial(int32_t day, int32_t month, int32_t year) {
  return date_to_serial(day, month, year);
}

int poll_interrupt() { return foundation_hooks.poll_interrupt() ? 1 : 0; }

// Libraries reach these entries by position, so the order is part of the interface:
// set_result_text has to stay at slot 7, counting from 0. Moving or inserting an entry would make
// loaded libraries call the wrong function.
const AddinServices services = {
    val_make_array,
    store_element,
    val_array_set_number,
    store_text,
    fetch_element,
    val_clear,
    val_array_in_bounds,
    set_result_text,
    add_timer,
    out_of_memory,
    to_system,
    from_system,
    last_error_word,
    add_input,
    remove_input,
    pstr_to_c_buf,
    c_to_pstr_buf,
    pstr_append,
    pstr_append_n,
    pstr_compare,
    pstr_copy_n,
    platform_dl_open,
    platform_dl_symbol,
    platform_dl_close,
    platform_dl_error,
    loaded_library,
    remove_timer,
    INTERFACE_WORD,
    PRODUCT_NAME,
    &version_record.version_number,
    reinterpret_cast<void *const *>(&app_shell),
    serial_to_dmy,
    dmy_to_serial,
    poll_interrupt,
};

}  // namespace

const AddinServices *addin_services() { return &services; }
