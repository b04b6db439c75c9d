// The tool-set statement: defining sets and their tools, choosing tools,
// deleting, and the document types the sets apply to.
#include <iterator>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/args.h"
#include "script/doctype.h"
#include "script/namedset.h"
#include "script/namedset_hooks.h"
#include "script/script_object.h"
#include "script/script_use.h"

namespace {

constexpr int TOOLS_GROWTH = 4;
// `type_capacity` is rounded up to a multiple of this.
constexpr int TYPES_GROWTH = 8;

// Returns 0 so that a sub-command can post its error and fail in one statement.
int fail(int error) {
  report_error(error);
  return 0;
}

// Posts `error` formatted with the set's name and another.
int fail_two(int error, const LenString *set_name, const LenString *other) {
  // The message takes the set's name first, then the other name; callers must keep that order.
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(error), set_name, other);
  report_error_cstr(text, error);
  return 0;
}

// With a null `arg_block_end` there is no end to compare with, and an argument is taken to follow.
bool has_more(const uint8_t *cursor) { return arg_block_end == nullptr || cursor < arg_block_end; }

// Accepts a null set, so callers can pass the list head unchecked. Null also results when no tool
// is being defined or that tool was deleted.
ToolEntry *defining_tool(ToolSet *set) {
  if (set == nullptr || set->defining < 0 || set->defining >= set->tool_count) return nullptr;
  ToolEntry *tool = &set->tools[set->defining];
  return tool->id >= 0 ? tool : nullptr;
}

// Case is ignored. `new_set` refuses a name already in use, so at most one set matches.
ToolSet *find_set(const LenString *name) {
  for (ToolSet *set = tool_sets.sets; set != nullptr; set = set->next) {
    if (pstr_compare_nocase(set->name, name) == 0) return set;
  }
  return nullptr;
}

// The result serves both as the built-in id and as the index into `tool_names`.
int builtin_tool(const LenString *name) {
  for (int i = 0; i < TOOL_KIND_COUNT; i++) {
    if (tool_sets.tool_names[i] != nullptr &&
        pstr_compare_nocase(tool_sets.tool_names[i], name) == 0)
      return i;
  }
  return -1;
}

// Whether `type` is in the set's own list.
bool lists_type(const ToolSet *set, int type) {
  // Unlike `covers`, an empty list matches nothing here, so a set that applies to every type does
  // not clash with sets that list theirs.
  for (int j = 0; j < set->type_count; j++) {
    if (set->types[j] == type) return true;
  }
  return false;
}

// The set other than `self` that lists one of the types, and which.
ToolSet *set_covering(const ToolSet *self, const int16_t *types, int count, int *type) {
  // Skipping `self` lets a set be given a type it already lists. `*type` is written only when a
  // set is found.
  for (ToolSet *set = tool_sets.sets; set != nullptr; set = set->next) {
    for (int i = 0; set != self && i < count; i++) {
      if (!lists_type(set, types[i])) continue;
      *type = types[i];
      return set;
    }
  }
  return nullptr;
}

bool append_types(ToolSet *set, const int16_t *types, int count) {
  // Counting before storing means one resize at most, and a failed resize leaves the list as it
  // was. With 6 types held and 3 new ones, `wanted` is 9 and the capacity becomes (9 + 7) / 8 * 8
  // = 16.
  int wanted = set->type_count;
  for (int i = 0; i < count; i++) wanted += lists_type(set, types[i]) ? 0 : 1;
  const int capacity = (wanted + TYPES_GROWTH - 1) / TYPES_GROWTH * TYPES_GROWTH;
  if (capacity > set->type_capacity) {
    if (!mem_resize(reinterpret_cast<void **>(&set->types), set->type_capacity * sizeof(int16_t),
                    capacity * sizeof(int16_t)))
      return false;
    set->type_capacity = static_cast<int16_t>(capacity);
  }
  for (int i = 0; i < count; i++) {
    // Tested again against the growing list, so a type given twice in the input is stored once,
    // though it was counted twice above.
    if (!lists_type(set, types[i])) set->types[set->type_count++] = types[i];
  }
  return true;
}

// Reads a list of types for `set`; an empty list is refused unless
// `empty_ok`.
int add_types(ToolSet *set, const uint8_t **cursor, bool empty_ok) {
  int16_t *types = nullptr;
  int16_t count = 0;
  int ok = doctype_read_list(&types, &count, cursor);
  if (!ok || (count == 0 && !empty_ok)) {
    ok = 0;
    // Reading the list may already have posted an error; this one is added only when none is
    // pending.
    if (pending_error.pending_code == 0) report_error_named(set->name, ERR_SET_NO_TYPES);
  } else if (int type = 0; ToolSet *other = set_covering(set, types, count, &type)) {
    ok = fail_two(ERR_TYPE_HAS_SET, other->name,
                  namedset_lookup(type, nullptr, nullptr, nullptr, nullptr));
  } else if (!append_types(set, types, count)) {
    ok = 0;
  }
  // Success and failure both come through here, because the list read is a temporary copy:
  // `append_types` stores the values, not the array.
  mem_free_and_null(&types);
  return ok;
}

// The entry is emptied but stays in the array, so the indexes of the other tools remain valid. The
// null name and id -1 mark it as deleted for the lookups.
void free_tool(ToolEntry *tool) {
  mem_free_and_null(&tool->name);
  mem_free_and_null(&tool->picture);
  mem_free_and_null(&tool->second_picture);
  script_release(&tool->script);
  tool->id = -1;
}

// The set must be off the list already, or not yet on it. Only the local pointer is nulled at the
// end, so the caller's pointer must not be used afterwards.
void free_set(ToolSet *set) {
  for (int i = 0; i < set->tool_count; i++) free_tool(&set->tools[i]);
  mem_free_and_null(&set->tools);
  mem_free_and_null(&set->types);
  mem_free_and_null(&set->name);
  mem_free_and_null(&set);
}

// 0: a name and a list of types.
int new_set(const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  if (find_set(name) != nullptr) {
    report_error_named(name, ERR_SET_NAME_USED);
    return 0;
  }
  auto *set = static_cast<ToolSet *>(mem_alloc_zero(sizeof(ToolSet)));
  if (set == nullptr) return 0;
  set->name = pstr_dup(name);
  // Zeroed memory would make these indexes point at tool 0; -1 means none.
  set->current = set->default_tool = set->return_tool = set->defining = -1;
  // An empty list is accepted here and makes the set cover every type. The set is not linked yet,
  // so freeing it is enough to undo the work.
  if (set->name == nullptr || !add_types(set, cursor, true)) {
    free_set(set);
    return 0;
  }
  // As the new head, the set is the one the following tool definitions work on.
  set->next = tool_sets.sets;
  tool_sets.sets = set;
  // An existing current set stays current; only without one is the front window's type looked up.
  if (tool_sets.current == nullptr) namedset_sync_front();
  return 1;
}

bool grow_tools(ToolSet *set) {
  // Capacity grows 0, 4, 8 and so on, and is refused beyond the 16-bit range of the index fields.
  // The resize may move the array, so pointers to entries taken before this call must not be used
  // after it.
  if (set->tool_count < set->tool_capacity) return true;
  const int capacity = set->tool_capacity + TOOLS_GROWTH;
  if (capacity > INT16_MAX ||
      !mem_resize(reinterpret_cast<void **>(&set->tools), set->tool_capacity * sizeof(ToolEntry),
                  capacity * sizeof(ToolEntry)))
    return false;
  set->tool_capacity = static_cast<int16_t>(capacity);
  return true;
}

// 1: a zero byte, the tool's name, an option byte and a built-in tool.
int add_tool_checked(ToolSet *set, const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2], builtin[PSTR_MAX_LEN + 2];
  // Paths that return 0 without posting anything rely on `add_tool` to post the general error.
  if (!arg_as_string(cursor, name) || name[0] == 0) return 0;
  if (namedset_tool_index(set, name) >= 0) return fail_two(ERR_TOOL_NAME_USED, set->name, name);
  const uint8_t option = arg_raw_byte(cursor);
  if (!arg_as_string(cursor, builtin)) return 0;
  const int id = builtin_tool(builtin);
  if (id < 0) return fail_two(ERR_NO_SUCH_TOOL, set->name, builtin);
  // A non-zero option makes the tool run its script, which is allowed for built-in ids 4 to 10
  // only.
  if (option != 0 && (id < TOOL_FIRST_SCRIPTED || id > TOOL_LAST_SCRIPTED)) {
    report_error_named(builtin, ERR_TOOL_NOT_SCRIPTABLE);
    return 0;
  }
  if (!grow_tools(set)) return 0;
  // The slot is past the counted tools until `tool_count` goes up below, so a failed name copy
  // leaves the set's tools unchanged.
  ToolEntry &tool = set->tools[set->tool_count];
  tool = ToolEntry{};
  tool.name = pstr_dup(name);
  if (tool.name == nullptr) return 0;
  tool.id = static_cast<int16_t>(id);
  tool.next = -1;
  tool.option = option;
  tool.picture_kind = 2;
  // The old count is the new tool's index: with 3 tools, `defining` becomes 3 and the count 4.
  set->defining = set->tool_count++;
  // The first tool becomes current directly, without `namedset_pick`, so the return tool is not
  // set and no refresh is started.
  if (set->current < 0) set->current = set->defining;
  return 1;
}

int add_tool(const uint8_t **cursor) {
  if (arg_raw_byte(cursor) != 0) return fail(ERR_UNKNOWN_COMMAND);
  ToolSet *set = tool_sets.sets;
  if (set != nullptr && add_tool_checked(set, cursor)) return 1;
  // Keeps a more exact error, such as a used name, from being covered by the general one.
  if (pending_error.pending_code == 0) report_error(ERR_TOOL_NOT_ADDED);
  return 0;
}

// 2: the next tool, or without an argument the default tool.
int next_or_default(const uint8_t **cursor) {
  ToolSet *set = tool_sets.sets;
  if (set == nullptr) return fail(ERR_NO_TOOL_SET);
  ToolEntry *tool = defining_tool(set);
  if (tool == nullptr) return fail(ERR_NO_TOOL_DEFINED);
  if (!has_more(*cursor)) {
    // The tool being defined becomes the default, and fills the current and return tools only
    // where none is set.
    set->default_tool = set->defining;
    if (set->current < 0) set->current = set->defining;
    if (set->return_tool < 0) set->return_tool = set->defining;
    return 1;
  }
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2] = {0};
  if (!arg_as_value(cursor, &value, text)) return 0;
  int next = -1;
  if (value.tag == VAL_NUMBER) {
    // Numbers count tools from 1: 2 gives index 1, while 0 or a number above `INT16_MAX` gives -1,
    // no next tool. The number is not compared with the tool count, so it may name a tool added
    // later; `namedset_pick` checks it at the time of use.
    next = value.number >= 1 && value.number <= INT16_MAX ? static_cast<int>(value.number) - 1 : -1;
  } else {
    next = namedset_tool_index(set, text);
    if (next < 0) {
      // Once read, the value has to be cleared on the failing path as well as below.
      val_clear(&value);
      return fail_two(ERR_NO_SUCH_TOOL, set->name, text);
    }
  }
  val_clear(&value);
  tool->next = static_cast<int16_t>(next);
  return 1;
}

// 3: codes, ended by 0: 1 and 2 a picture name, 3 to 5 the picture kind.
int tool_attributes(const uint8_t **cursor) {
  ToolEntry *tool = defining_tool(tool_sets.sets);
  if (tool == nullptr) return fail(ERR_NO_TOOL_DEFINED);
  // Codes take effect as they are read, so attributes set before an unknown code remain.
  for (int code = arg_raw_byte(cursor); code != 0; code = arg_raw_byte(cursor)) {
    if (code == 1 || code == 2) {
      if (!arg_as_heap_string(cursor, code == 1 ? &tool->picture : &tool->second_picture)) return 0;
    } else if (code >= 3 && code <= 5) {
      // Codes 3, 4 and 5 give kinds 0, 1 and 2.
      tool->picture_kind = static_cast<int16_t>(code - 3);
    } else {
      return fail(ERR_UNKNOWN_COMMAND);
    }
  }
  return 1;
}

// 4: by the next byte, which tool is defined or chosen.
int choose(const uint8_t **cursor) {
  const int how = arg_raw_byte(cursor);
  if (how == 0 || how == 1) {
    LenString name[PSTR_MAX_LEN + 2];
    if (!arg_as_string(cursor, name)) return 0;
    // A choice for use goes to the current set, whereas the definition below works on the head
    // set; the two can differ.
    if (how == 1) return namedset_select_by_name(name);
    ToolSet *set = tool_sets.sets;
    if (set == nullptr) return fail(ERR_NO_TOOL_SET);
    const int index = namedset_tool_index(set, name);
    if (index < 0) return fail_two(ERR_NO_SUCH_TOOL, set->name, name);
    set->defining = static_cast<int16_t>(index);
    return 1;
  }
  // Byte 2 returns to the tool after a use, 4 locks the current one, and other values choose the
  // default.
  return namedset_select(how == 2 ? -2 : how == 4 ? -4 : -3);
}

// 6: a set becomes the head of the list.
int to_front(const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  ToolSet *set = find_set(name);
  if (set == nullptr) {
    report_error_named(name, ERR_NO_SET_NAMED);
    return 0;
  }
  // The walk needs no end test, because `find_set` has just found the set in this list.
  ToolSet **link = &tool_sets.sets;
  while (*link != set) link = &(*link)->next;
  *link = set->next;
  // Raising a set does not change the current one. The new order counts the next time a covering
  // set is searched for.
  set->next = tool_sets.sets;
  tool_sets.sets = set;
  return 1;
}

void delete_tool(ToolSet *set, int index) {
  free_tool(&set->tools[index]);
  // The order matters: the default is cleared first, the return tool then falls back to it, and
  // the current tool takes what is left. If tool 2 was all three, they all end at -1; if the
  // default was 0, the return and current tools become 0.
  if (set->defining == index) set->defining = -1;
  if (set->default_tool == index) set->default_tool = -1;
  if (set->return_tool == index) set->return_tool = set->default_tool;
  if (set->current == index) {
    set->current = set->default_tool >= 0 ? set->default_tool : set->return_tool;
  }
  // With `quiet` raised, a window sync reached from the refresh does not start another one.
  tool_sets.quiet++;
  namedset_hooks.refresh_palettes(1);
  tool_sets.quiet--;
}

void delete_set(ToolSet *set) {
  ToolSet **link = &tool_sets.sets;
  while (*link != set) link = &(*link)->next;
  *link = set->next;
  const bool was_current = tool_sets.current == set;
  // Cleared before the set is freed, since the sync below reads the current set's type list and
  // would otherwise use freed memory.
  if (was_current) tool_sets.current = nullptr;
  free_set(set);
  if (was_current) namedset_sync_front();
}

// 7: deletes the tool being defined (next byte non-zero) or the head set.
int delete_command(const uint8_t **cursor) {
  const int tool = arg_raw_byte(cursor);
  ToolSet *set = tool_sets.sets;
  if (set == nullptr) return fail(ERR_NO_TOOL_SET);
  // A zero byte deletes the whole head set together with its tools.
  if (tool == 0) {
    delete_set(set);
    return 1;
  }
  if (defining_tool(set) == nullptr) return fail(ERR_NO_TOOL_DEFINED);
  delete_tool(set, set->defining);
  return 1;
}

// 8: the tool's script, named after the set and the tool.
int attach_script(const uint8_t **cursor) {
  ToolSet *set = tool_sets.sets;
  // A non-null tool also proves that `set` is not null, which the naming below depends on.
  ToolEntry *tool = defining_tool(set);
  if (tool == nullptr) return fail(ERR_NO_TOOL_DEFINED);
  if (!arg_run_script(cursor, &tool->script)) return 0;
  // The call can succeed and leave no script, and then there is nothing to name.
  if (tool->script != nullptr) {
    char text[PSTR_MAX_LEN + 1];
    format_text(text, sizeof text, msg_cstr(MSG_TOOL_SCRIPT_NAME), set->name, tool->name);
    LenString name[PSTR_MAX_LEN + 2];
    pstr_assign(&tool->script->file.base_name, c_to_pstr(text, name));
  }
  return 1;
}

int sticky(const uint8_t **cursor) {
  const int on = arg_raw_byte(cursor);
  ToolSet *set = tool_sets.sets;
  if (set == nullptr) return fail(ERR_NO_TOOL_SET);
  // Only the flag changes here. `namedset_pick` reads it when it works out the return tool, and
  // code -2 of `namedset_select` when a use ends.
  set->flags = on ? (set->flags | TOOLSET_STICKY) : (set->flags & ~TOOLSET_STICKY);
  return 1;
}

int define_named_type(const uint8_t **cursor) {
  LenString display[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, display)) return 0;
  return doctype_define(display, cursor);
}

int head_set_types(const uint8_t **cursor) {
  ToolSet *set = tool_sets.sets;
  if (set == nullptr) return fail(ERR_NO_TOOL_SET);
  // An empty list is refused, unlike in `new_set`. Adding types to a set that covered everything
  // narrows it to the types listed.
  return add_types(set, cursor, false);
}

int define_type(const uint8_t **cursor) { return doctype_define(nullptr, cursor); }

// By sub-command byte.
int (*const sub_commands[])(const uint8_t **cursor) = {
    new_set,
    add_tool,
    next_or_default,
    tool_attributes,
    choose,
    sticky,
    to_front,
    delete_command,
    attach_script,
    define_type,
    doctype_set_window,
    head_set_types,
    define_named_type,
};

}  // namespace

int namedset_command(const uint8_t *block) {
  const uint8_t *cursor = block + 1;
  // The byte indexes the table of 13 entries, so 0 to 12 are accepted. This test must come before
  // the call below.
  if (block[0] >= std::size(sub_commands)) return fail(ERR_UNKNOWN_COMMAND);
  return sub_commands[block[0]](&cursor);
}

int namedset_init() {
  // The names are consecutive messages: tool 4 has number `MSG_TOOL_NAMES` + 4. A name that is not
  // found does not fail the start-up here; `builtin_tool` passes over null entries.
  for (int i = 0; i < TOOL_KIND_COUNT; i++)
    tool_sets.tool_names[i] = msg_lookup(MSG_TOOL_NAMES + i);
  return doctype_init();
}

void namedset_delete_all() {
  while (tool_sets.sets != nullptr) {
    ToolSet *set = tool_sets.sets;
    // The head moves on before its set is freed, because the link is inside the freed record.
    tool_sets.sets = set->next;
    free_set(set);
  }
  // The pointer may refer to a set just freed. No sync follows, as there is no set left to choose.
  tool_sets.current = nullptr;
  tool_sets.current_type = DOCTYPE_NONE;
  tool_sets.chooser_dialog = nullptr;
  doctype_free_all();
}
