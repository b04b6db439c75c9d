// Add-in libraries for the tests, one source built in five styles
// (ADDIN_STYLE): 1 new style through BDMain with descriptions, 2 old style
// through "boundins" with InitFunction and ExitFunction, 3 only
// "builtin_xfcns", 4 the library "dp", 5 the real-time library "rt".
// Each keeps what it was told in exported variables the tests read.
#include <cstring>

#include "extern/addin_abi.h"

extern "C" {
__attribute__((visibility("default"))) int exits;
__attribute__((visibility("default"))) char last_cell[256];
__attribute__((visibility("default"))) int cell_calls;
__attribute__((visibility("default"))) int idle_calls;
__attribute__((visibility("default"))) const AddinServices *services;
// Set by a test: each changed cell is marked for recalculation (callback
// slot 4).
__attribute__((visibility("default"))) int mark_changed;
}

namespace {

const AddinCallbacks *callbacks;

void on_cell(const LenString *reference, int32_t) {
  cell_calls++;
  std::memcpy(last_cell, reference + 1, reference[0]);
  last_cell[reference[0]] = '\0';
  if (mark_changed) callbacks->mark_cell(last_cell);
}

void on_idle() { idle_calls++; }

void take_vectors(const AddinServices *s, const AddinCallbacks *c, AddinNotifySlots *slots) {
  services = s;
  callbacks = c;
  slots->cell_changed = on_cell;
  slots->idle = on_idle;
}

const LenString hello[] =
    "\x06"
    "Hello ";

}  // namespace

extern "C" {

void AddinExit() { exits++; }

void AddinSum(ValueRecord *result, ValueRecord *args, int32_t) {
  result->tag = VAL_NUMBER;
  result->number = args[0].number + args[1].number;
}

// "Hello " and the text argument, placed through service slot 7.
void AddinGreet(ValueRecord *result, ValueRecord *args, int32_t) {
  LenString text[256];
  std::memcpy(text, hello, sizeof hello);
  services->pstr_append(text, addin_value_text(args[0].payload));
  services->set_result_text(result, text);
}

// The text argument as the result, left for the program to convert.
void AddinSame(ValueRecord *result, ValueRecord *args, int32_t) {
  result->tag = VAL_HEAP_TEXT;
  addin_set_value_text(result->payload, addin_value_text(args[0].payload));
}

// Old style: compact values of 16 bytes, the tag at byte 12.
void OldSum(CompactValueRecord *result, CompactValueRecord *args, int32_t) {
  double a, b;
  std::memcpy(&a, args[0].bytes, 8);
  std::memcpy(&b, args[1].bytes, 8);
  a += b;
  std::memcpy(result->bytes, &a, 8);
  result->bytes[12] = 0;
  result->bytes[13] = 0;
}

#if ADDIN_STYLE == 1 || ADDIN_STYLE == 4 || ADDIN_STYLE == 5
const AddinFunctionEntry entries[] = {
    {"AddinSum",
     reinterpret_cast<const LenString *>("\x03"
                                         "Sum"),
     2},
    {"AddinGreet",
     reinterpret_cast<const LenString *>("\x05"
                                         "Greet"),
     1},
    {"AddinSame",
     reinterpret_cast<const LenString *>("\x04"
                                         "Same"),
     1},
    {"Missing",
     reinterpret_cast<const LenString *>("\x07"
                                         "Missing"),
     0},
    {"AddinSum",
     reinterpret_cast<const LenString *>("\x04"
                                         "Many"),
     0x802},
};
const AddinDescriptor descriptor = {5, "AddinExit", entries};

const AddinDescriptor *BDMain(const AddinServices *s, const AddinCallbacks *c,
                              AddinNotifySlots *slots) {
  take_vectors(s, c, slots);
  return &descriptor;
}
#endif

#if ADDIN_STYLE == 1
extern const AddinDescriptionEntry ext_funcs[] = {
    {"Maths", "Sum(a, b)", "Adds two numbers", 2},
    {"", "Greet(name)", nullptr, 1},
    {nullptr, nullptr, nullptr, 0},
};
#endif

#if ADDIN_STYLE == 2 || ADDIN_STYLE == 3
void InitHere(const AddinServices *s, const AddinCallbacks *c, AddinNotifySlots *slots) {
  take_vectors(s, c, slots);
}
#endif

#if ADDIN_STYLE == 2
extern const AddinTableEntry boundins[] = {
    {"F", 2, "OldSum"},
    {"G", 1 | 0x800, "OldSum"},
    {"H", 0x800, "OldSum"},
    {"InitFunction", 0, "InitHere"},
    {"ExitFunction", 0, "AddinExit"},
    {nullptr, 0, nullptr},
};
#endif

#if ADDIN_STYLE == 3
extern const AddinTableEntry builtin_xfcns[] = {
    {"F", 2, "OldSum"}, {"InitFunction", 0, "InitHere"}, {nullptr, 0, nullptr}};
#endif

#if ADDIN_STYLE == 4
__attribute__((visibility("default"))) int16_t *dp_flag;
void DepSetFlagPointer(int16_t *flag) { dp_flag = flag; }
#endif

#if ADDIN_STYLE == 5
__attribute__((visibility("default"))) char last_server[256];
const LenString server_name[] =
    "\x05"
    "quote";

int RtGetServer(const LenString *name, const char *argument) {
  std::memcpy(last_server, name + 1, name[0]);
  last_server[name[0]] = '/';
  std::strcpy(last_server + name[0] + 1, argument);
  return 1;
}
void RtRemoveServer(const LenString *) { last_server[0] = '\0'; }
void RtExFn(const LenString *, const LenString *, int count, ValueRecord *, ValueRecord *result) {
  result->tag = VAL_NUMBER;
  result->number = 40 + count;
}
const LenString *RtGetServerName(int) { return server_name; }
int RtGetServerCount() { return 1; }
#endif

}  // extern "C"
