// The call frames of a stopped script as the debugger shows them: the
// procedure frames on the value stack from the innermost outward, then the
// main code; their variables by name or number.
#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "script/debugger.h"
#include "script/debugger_impl.h"
#include "script/debugger_window_hooks.h"
#include "script/script_object.h"

namespace {

// The top two bits of a marker's code_offset are not part of the offset. Masking them off leaves
// an index into the script's code, so 0x80000010 is read as 0x10.
constexpr uint32_t MARKER_FLAGS = 0xC0000000u;
// The number of bytes that must lie inside the code from a marker's start before frame_position
// looks at it.
constexpr int MARKER_BYTES = 11;
// The entry's parameter byte: bit 7 says the names of the parameters and
// locals follow (code compiled with debugging information).
constexpr uint8_t ENTRY_HAS_NAMES = 0x80;

// A procedure frame is a pair of stack entries, the marker directly below the frame entry.
// Requiring entry > 1 keeps entry - 1 off index 0 and ends a walk whose link is 0.
bool is_procedure_frame(uint32_t entry) {
  return entry > 1 && vstack_at(entry)->tag == VAL_CALL_FRAME &&
         vstack_at(entry - 1)->tag == VAL_FRAME_MARKER;
}

// The procedure entry a frame's debug marker names, or null.
const uint8_t *frame_entry_code(const VmDebugMarker &marker) {
  const ScriptObject *s = marker.script;
  const uint32_t offset = marker.code_offset & ~MARKER_FLAGS;
  // The offset is checked before any pointer is formed from it. A null result makes the frame look
  // like main code to the functions below: no variables and no names.
  if (s == nullptr || s->code == nullptr || offset >= static_cast<uint32_t>(s->code_length)) {
    return nullptr;
  }
  return bytecode_procedure_entry(s->code + offset, s->code + s->code_length);
}

// The source position of the statement a frame last reached.
bool frame_position(const VmDebugMarker &marker, uint32_t *position) {
  const ScriptObject *s = marker.script;
  // With a code_length of 100, position 89 is the last one accepted, since 89 + 11 = 100. On
  // failure *position is left as it was.
  if (s == nullptr || s->code == nullptr ||
      marker.position + MARKER_BYTES > static_cast<uint32_t>(s->code_length)) {
    return false;
  }
  const uint8_t *m = s->code + marker.position;
  if (m[0] != OP_CALL_EXTERNAL || m[2] != CALL_KIND_LINE_MARKER) return false;
  *position = statement_position(m);
  return true;
}

}  // namespace

namespace {

// Frame n (1 the innermost) of the stop; false when there is none.
bool find_frame(int n, DebugFrame *out) {
  DebuggerCore &core = debugger_core();
  uint32_t entry = core.stop_frame;
  uint32_t base = core.stop_base;
  *out = DebugFrame{core.stopped, nullptr, 0, 0, core.stop_position, true};
  // A stop in main code has no procedure frame, so the record just filled from the core is frame 1
  // and there is no other.
  if (!is_procedure_frame(entry)) return n == 1;
  for (int i = 1; i <= n; i++) {
    // With two procedure frames, i = 3 arrives here and main code answers n = 3. For n = 4 the
    // walk also ends at i = 3, and the mismatch with n reports that no such frame exists.
    if (!is_procedure_frame(entry)) {
      // The main code of the outermost script comes last.
      *out = DebugFrame{core.outer_script, nullptr, 0, 0, 0, false};
      return i == n;
    }
    const VmDebugMarker marker = vm_debug_marker(vstack_at(entry - 1));
    *out = DebugFrame{marker.script, frame_entry_code(marker), base, entry, 0, false};
    // The innermost frame takes its position from the core's record of the stop, while outer
    // frames take theirs from the line marker their debug marker points at.
    if (i == 1) {
      out->position = core.stop_position;
      out->has_position = true;
    } else {
      out->has_position = frame_position(marker, &out->position);
    }
    // The link holds the caller's frame and base together. Both must move in the same step,
    // because the next pass pairs them in one DebugFrame.
    const VmFrameLink link = vm_frame_link(vstack_at(entry));
    entry = link.previous_frame;
    base = link.previous_base;
  }
  return true;
}

}  // namespace

int debugger_frame_lookup(int n, DebugFrame *out) {
  if (!(debugger_state & DEBUG_STOPPED)) return ERR_DEBUG_NOT_STOPPED;
  // n is checked first because find_frame's loop makes no pass for 0 or less and could then report
  // success.
  if (n < 1 || !find_frame(n, out)) return ERR_DEBUG_BAD_FRAME;
  return 0;
}

int debugger_frame(int n, DebugFrame *out) {
  const int code = debugger_frame_lookup(n, out);
  if (code != 0) report_error(code);
  return code == 0;
}

int debugger_frame_count() {
  if (!(debugger_state & DEBUG_STOPPED)) return 0;
  DebugFrame frame;
  // Each try walks again from the innermost frame, and the first failure ends the count. The cap
  // also bounds a walk over links that do not end.
  int n = 0;
  while (n < 0x7FFF && find_frame(n + 1, &frame)) n++;
  return n;
}

int frame_variable_count(const DebugFrame &frame) {
  if (frame.entry == nullptr) return 0;
  // Byte 1 holds the parameter count below its names bit, and byte 2 the count of locals. Bytes
  // 0x82 and 3 give 2 + 3 = 5 variables.
  return (frame.entry[1] & ~ENTRY_HAS_NAMES) + frame.entry[2];
}

// The names are length-prefixed strings stored back to back, starting at the code offset in entry
// bytes 3 to 6. If "ab" starts at 200, index 1 is found at 200 + 1 + 2 = 203. The index is not
// compared with the count, so callers must keep it below frame_variable_count.
const uint8_t *frame_variable_name(const DebugFrame &frame, int index) {
  if (frame.entry == nullptr || !(frame.entry[1] & ENTRY_HAS_NAMES)) return nullptr;
  const ScriptObject *s = frame.script;
  uint32_t offset = le_get_u32(frame.entry + 3);
  for (int i = 0; i < index; i++) {
    // The length byte about to be read must lie inside the code, so this is tested before each
    // skip and once more for the final name.
    if (offset >= static_cast<uint32_t>(s->code_length)) return nullptr;
    offset += 1u + s->code[offset];
  }
  if (offset >= static_cast<uint32_t>(s->code_length)) return nullptr;
  return s->code + offset;
}

// Numbers and names both come down to an index from 0, and variable 0 lies at stack index base +
// 1. The pointer returned is the live stack entry, not a copy.
int debugger_frame_variable_lookup(int n, const ValueRecord *which, const LenString *text,
                                   ValueRecord **out) {
  DebugFrame frame;
  if (const int code = debugger_frame_lookup(n, &frame); code != 0) return code;
  const int count = frame_variable_count(frame);
  int index = -1;
  if (which->tag == VAL_NUMBER) {
    if (frame.entry == nullptr) return ERR_DEBUG_BAD_VARIABLE;
    // Compared as a real: a huge number is out of range, not wrapped.
    if (!(which->number >= 1 && which->number <= count)) return ERR_DEBUG_NO_VARIABLE;
    // The range was tested before the fraction is cut: with 3 variables, 2.7 picks the second
    // (index 1), but 3.5 was already refused.
    index = static_cast<int>(which->number) - 1;
  } else {
    // The first match wins. A frame without names yields null for each index and ends as a bad
    // variable.
    for (int i = 0; i < count && index < 0; i++) {
      const uint8_t *name = frame_variable_name(frame, i);
      if (name != nullptr && pstr_compare_nocase(name, text) == 0 && name[0] == text[0]) index = i;
    }
    if (index < 0) return ERR_DEBUG_BAD_VARIABLE;
  }
  *out = vstack_at(frame.base + 1 + static_cast<uint32_t>(index));
  return 0;
}

ValueRecord *debugger_frame_variable(int n, const ValueRecord *which, const LenString *text) {
  ValueRecord *variable = nullptr;
  const int code = debugger_frame_variable_lookup(n, which, text, &variable);
  if (code != 0) report_error(code);
  return variable;
}

// The new value is completed in a local copy before the old one is released, so a failure leaves
// the variable unchanged, and storing a variable into itself does not read released data.
int debugger_store_variable(ValueRecord *variable, const ValueRecord *value,
                            const LenString *text) {
  ValueRecord copy = *value;
  if (value->tag == VAL_HEAP_TEXT || value->tag == VAL_OWNED_TEXT) {
    // The plain copy still shares the text of `value`, so the record is emptied before it receives
    // a text of its own.
    copy = ValueRecord{};
    if (!val_set_text_copy(&copy, text)) return 0;
  } else if (value->tag == VAL_ARRAY && !val_own_array(&copy)) {
    report_error(ERR_OUT_OF_MEMORY);
    return 0;
  }
  vm_release_value(variable);
  *variable = copy;
  return 1;
}

int debugger_select_frame(int n) {
  DebugFrame frame;
  const int code = debugger_frame_lookup(n, &frame);
  // With nothing stopped there is no frame to show.
  if (code == ERR_DEBUG_NOT_STOPPED || (code == 0 && frame.script == nullptr)) {
    // Two cases share this error: nothing is stopped, or the frame exists but has no script to
    // show.
    report_error(ERR_DEBUG_NO_FRAME);
    return 0;
  }
  if (code != 0) {
    report_error(code);
    return 0;
  }
  if (!(frame.script->header_flags & SCRIPT_HDR_DEBUGGABLE)) {
    report_error_named(script_name(frame.script), ERR_DEBUG_NOT_DEBUGGABLE);
    return 0;
  }
  // select_range receives a position and length but no script, so the frame's script is shown
  // before a range is selected.
  debugger_show_script(frame.script);
  debugger_refresh_windows();
  // A frame without a known position still has its script shown and counts as success; just the
  // selection is left out.
  if (frame.has_position) {
    const uint8_t *marker = statement_at(frame.script, frame.position);
    if (marker != nullptr)
      debugger_window_hooks.select_range(frame.position, statement_length(marker));
  }
  return 1;
}
