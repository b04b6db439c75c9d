// Named tool sets: palettes of mouse tools that scripts define with the
// tool-set statement. Each tool stands for one of the 26 built-in tool
// kinds of the drawing code and may carry a script that handles what is
// drawn with it. A set applies to a list of document types; the first set
// covering the front window's type is the current one, and the drawing
// code asks it for the current tool.
#ifndef VORLA_SCRIPT_NAMEDSET_H
#define VORLA_SCRIPT_NAMEDSET_H

#include <cstdint>

#include "foundation/pstring.h"

struct ScriptObject;
struct WindowRecord;
struct PictRecord;

constexpr int TOOL_KIND_COUNT = 26;
// The built-in tools that may be scripted.
constexpr int TOOL_FIRST_SCRIPTED = 4;
constexpr int TOOL_LAST_SCRIPTED = 10;
// No current document type.
constexpr int16_t DOCTYPE_NONE = INT16_MIN;

struct ToolEntry {
  LenString *name;  // owned; null once the tool is deleted
  ScriptObject *script;
  LenString *picture;  // owned names in the picture store, or null
  LenString *second_picture;
  int16_t picture_kind;  // 0, 1 or 2
  int16_t id;            // the built-in tool, -1 once deleted
  int16_t next;          // the tool to return to after use, -1 none
  uint8_t option;        // non-zero: the tool runs its script
};

enum : uint16_t {
  TOOLSET_STICKY = 0x1,  // the current tool stays after use
  TOOLSET_LOCKED = 0x2,  // the current tool was chosen twice or locked
};

// Indexes are into `tools`, -1 none.
struct ToolSet {
  ToolSet *next;
  LenString *name;  // owned
  ToolEntry *tools;
  int16_t *types;  // an empty list covers every document type
  int16_t type_count;
  int16_t type_capacity;  // a multiple of 8
  int16_t current;
  int16_t default_tool;
  int16_t return_tool;
  int16_t defining;
  int16_t tool_count;
  int16_t tool_capacity;
  uint16_t flags;
};

// What the last drawing gesture produced, while a tool's script runs.
struct ToolResult {
  const double *points;  // rows x columns reals, or null: no result
  int16_t rows;
  int16_t columns;
  int16_t shape;
  int16_t rect[4];  // first row, last row, first column, last column
};

struct ToolSetState {
  ToolSet *sets;  // newest or last raised first; the head is being defined
  ToolSet *current;
  int16_t current_type = DOCTYPE_NONE;
  int16_t quiet;  // internal switches: no errors, no palette refresh
  // The modeless dialog in front when a tool was last chosen by name.
  WindowRecord *chooser_dialog;
  ToolResult result;
  const LenString *tool_names[TOOL_KIND_COUNT];
};

extern ToolSetState tool_sets;

// Start-up: the built-in tool names and document types. 0 when memory
// runs out. At quit namedset_delete_all deletes every set and the types.
int namedset_init();
void namedset_delete_all();

// The tool-set statement; block[0] is the sub-command. 1 on success.
int namedset_command(const uint8_t *block);

// The current tool's built-in id and option byte, 0 when none.
int namedset_current_id();
int namedset_current_key();
// The current tool's name, or null.
const LenString *namedset_current_tool_name();
// Runs the default-action event of the current tool's script.
void namedset_fire_event();

// Chooses a tool of the current set: 0 .. 25 by built-in id; -1 none; -2
// the return tool after a use; -4 locks the current tool; other negative
// codes the default tool. 0 without a current set or on failure.
int namedset_select(int code);
// Chooses the current set's tool of that name (case ignored), following
// the front window's type first. 1, or 0 with error 606 or 608.
int namedset_select_by_name(const LenString *name);
// Chooses tool `index` of `set` (past the tools: none): sets the tool to
// return to after use; in the current set choosing another tool makes it
// current, choosing the current one again locks it.
void namedset_pick(ToolSet *set, int index);
// The first tool of `set` named `name` (case ignored), or -1.
int namedset_tool_index(const ToolSet *set, const LenString *name);

// The current set and type follow `window`'s document type. 1 when the
// type or the set changed.
int namedset_sync_type(WindowRecord *window);
void namedset_sync_front();

// The drawing code publishes what a gesture drew around a tool's script
// (points null: cleared).
void tool_result_set(const double *points, int rows, int columns, int shape, const int16_t *rect);
// The picture of the current set's tool named `name` (its second picture
// when `which` is non-zero) and its picture kind, or null.
PictRecord *tool_picture(const LenString *name, int which, int16_t *kind);

#endif
