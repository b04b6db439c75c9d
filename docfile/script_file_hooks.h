// What the script-file statement needs of the windows and externals above
// it: the script slots of the items selected in the current worksheet
// window, binding one script to the controls of dialog windows, and
// loading and unloading externals. The windows and the externals install
// the real entries at start-up; until then (and in tests that install
// their own) nothing is selected, no window has controls and no external
// loads.
#ifndef VORLA_DOCFILE_SCRIPT_FILE_HOOKS_H
#define VORLA_DOCFILE_SCRIPT_FILE_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct ScriptObject;

// A selected item that keeps a script.
struct ScriptSlotItem {
  ScriptObject **slot;  // the item's script slot (a control's for a control's host)
  void *object;         // the drawing object; null for the sheet (the document's slot)
  bool building;        // the object is still being built
};

// Called for each item in turn; non-zero goes on.
using ScriptSlotVisitor = int (*)(const ScriptSlotItem &item, void *data);

struct ScriptFileHooks {
  // Calls `visit` for each item of the current worksheet window's
  // selection that keeps a script (drawing objects, the text of a
  // control, the sheet), in list order, until one gives 0. The last
  // result; 1 when nothing was visited.
  int (*each_selected_slot)(ScriptSlotVisitor visit, void *data);
  // Loads the script argument at *script into the controls of the windows
  // of `kind` (each read starts at *script); 0 on the first failure.
  int (*bind_control_scripts)(const uint8_t **script, int kind);
  // Loads the external named `name`, or unloads the one loaded under it.
  // 1 when done, else 0 (load_external, extern/externals.h).
  int (*load_external)(const LenString *name);
  int (*unload_external)(const LenString *name);
};

extern ScriptFileHooks script_file_hooks;

// The defaults, as before start-up.
extern const ScriptFileHooks script_file_quiet_hooks;

#endif
