// Calling scripts: the stack of script calls in progress, running a script
// at a code offset, running a compiled expression, and the path on which a
// run-time error of a running script is reported.
//
// Every run of script code goes through script_call, which holds a use of
// the script until its call frame ends.
#ifndef VORLA_SCRIPT_SCRIPT_CALL_H
#define VORLA_SCRIPT_SCRIPT_CALL_H

#include <cstdint>

#include "foundation/pstring.h"

struct ScriptObject;

// Markers of a ScriptCallFrame.
enum : int16_t {
  SCRIPT_FRAME_EXTERNAL = -1,  // an external function's call; holds no use
  SCRIPT_FRAME_INLINE = 0,     // runs inside its caller's run; allocated
  SCRIPT_FRAME_OWN_RUN = 1,    // has its own run; lives on its caller's stack
};

// One script call in progress, newest first.
struct ScriptCallFrame {
  ScriptCallFrame *next;
  ScriptObject *script;      // the running script
  const uint8_t *return_pc;  // the caller's code position to return to
  uint32_t arg_base;         // value-stack index just below the first argument
  int16_t marker;            // SCRIPT_FRAME_*
};

// The innermost script call, or null when no script runs.
extern ScriptCallFrame *script_call_frames;

// Calls `script` at code `offset` with `argument_count` arguments already
// on the value stack (they belong to the callee from then on). With
// `run_now`, or when no run is in progress, the code runs now in a run of
// its own; otherwise the call only pushes its frame and the running
// interpreter continues into the called code at vm_pc. Returns 1 when no
// error was posted meanwhile; 0 when the script is not linked, the stack
// cannot grow or memory fails (nothing runs then), or when an error was
// posted.
int script_call(ScriptObject *script, int32_t offset, int run_now, int argument_count);

// Runs the compiled expression from the start of its code with its value
// going to stack entry `result_index` (the entries above it that the run
// leaves are released). 1 when the run left a value there. vm_sp, vm_pc,
// vm_script and the current document (while open) are as before; the
// stack may have moved, so the caller holds entries by index.
int script_run_expression(ScriptObject *expression, uint32_t result_index);
// Runs the compiled expression from the start of its code and gives the
// truth of its value; the current document (while open), vm_pc and
// vm_script are as before.
int script_run_main(ScriptObject *expression);

// Shows the run-time error `text` of the running script: mode 1 for an
// error the interpreter found (the pending error), 0 for a message box
// shown while a script runs. Goes to the debugger when it watches the
// script (1), else shows the pending error the ordinary way (0).
int script_report_runtime_error(const LenString *text, int mode);

// Unlinks the innermost call frame and gives back its marker: the use of
// its script is dropped (marker 0 and above), the next frame's script
// becomes vm_script and an inline frame is freed. vm_pc becomes the code
// position the frame saved.
int16_t script_frame_pop();

#endif
