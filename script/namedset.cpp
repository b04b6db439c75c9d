/*
 * Keeps one tool set current for the front window's document type and answers which of its tools
 * is in use. The shared state is `tool_sets`; indexes in a set can point at deleted entries, so
 * they are tested before use. Choices by id, by name or by negative code end in `namedset_pick`,
 * which also decides the tool to return to after use. `namedset_sync_type` switches sets when the
 * window type changes, and callers raise `quiet` around it to hold back the palette refresh.
 */
#include "script/namedset.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/doctype.h"
#include "script/event_window_hooks.h"
#include "script/namedset_hooks.h"
#include "script/script_events.h"
#include "sheet/picture_names.h"
#include "sheet/window_kind.h"

ToolSetState tool_sets;

namespace {

// Mode bits under which the tool sets do not follow the front window.
constexpr uint16_t MODE_NO_FOLLOWING = 0x2002;

// A deleted tool keeps its slot with id -1, so an index within range is not enough: the id is
// tested too.
ToolEntry *current_tool() {
  ToolSet *set = tool_sets.current;
  if (set == nullptr || set->current < 0 || set->current >= set->tool_count) return nullptr;
  ToolEntry *tool = &set->tools[set->current];
  return tool->id >= 0 ? tool : nullptr;
}

// An empty type list matches every type here, while `lists_type` in the statement code matches
// nothing for it.
bool covers(const ToolSet *set, int type) {
  if (set->type_count == 0) return true;
  for (int i = 0; i < set->type_count; i++) {
    if (set->types[i] == type) return true;
  }
  return false;
}

void refresh(int quiet) { namedset_hooks.refresh_palettes(quiet); }

// The first tool of the set with built-in id `id`, or -1.
int index_of_id(const ToolSet *set, int id) {
  // Several tools may share one built-in id; the lowest index wins. Deleted entries hold -1 and
  // cannot match ids from 0 up.
  for (int i = 0; i < set->tool_count; i++) {
    if (set->tools[i].id == id) return i;
  }
  return -1;
}

bool valid(const ToolSet *set, int index) {
  return index >= 0 && index < set->tool_count && set->tools[index].id >= 0;
}

// -3 and other codes: the default tool, else the return tool, else during
// a quiet switch with no current tool tool 0 or else tool 1.
int fallback_index(const ToolSet *set) {
  if (valid(set, set->default_tool)) return set->default_tool;
  if (valid(set, set->return_tool)) return set->return_tool;
  if (tool_sets.quiet != 0 && set->current < 0) {
    // The search is by built-in id but the result is an index: with tools of ids 4 and 1, id 0 is
    // not found and id 1 gives index 1.
    const int first = index_of_id(set, 0);
    return first >= 0 ? first : index_of_id(set, 1);
  }
  return -1;
}

// Error 606 with a tool and the set's name.
void report_no_tool(const LenString *tool, const ToolSet *set) {
  // `quiet` holds back the message alone; the caller still returns its failure.
  if (tool_sets.quiet != 0) return;
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(ERR_NO_SUCH_TOOL), set->name, tool);
  report_error_cstr(text, ERR_NO_SUCH_TOOL);
}

int select_by_id(ToolSet *set, int code) {
  // Codes from 26 up have no entry in `tool_names`, so they skip the search and are reported with
  // an empty name.
  const int index = code < TOOL_KIND_COUNT ? index_of_id(set, code) : -1;
  if (index < 0) {
    const LenString empty[1] = {0};
    report_no_tool(code < TOOL_KIND_COUNT ? tool_sets.tool_names[code] : empty, set);
    return 0;
  }
  namedset_pick(set, index);
  return 1;
}

int lock_current(ToolSet *set) {
  if (!valid(set, set->current)) {
    report_error(ERR_NO_TOOL_DEFINED);
    namedset_pick(set, -1);
    return 0;
  }
  // The flag makes code -2 keep this tool after a use, and the return tool is set to match.
  set->flags |= TOOLSET_LOCKED;
  set->return_tool = set->current;
  return 1;
}

ToolSet *first_covering(int type) {
  // List order is the priority: the set nearest the head wins. For `DOCTYPE_NONE` the head set is
  // taken whatever types it lists.
  for (ToolSet *set = tool_sets.sets; set != nullptr; set = set->next) {
    if (type == DOCTYPE_NONE || covers(set, type)) return set;
  }
  return nullptr;
}

}  // namespace

int namedset_tool_index(const ToolSet *set, const LenString *name) {
  for (int i = 0; i < set->tool_count; i++) {
    // Deleted tools have a null name, so they are skipped and their names can be used again.
    if (set->tools[i].name != nullptr && pstr_compare_nocase(set->tools[i].name, name) == 0)
      return i;
  }
  return -1;
}

PictRecord *tool_picture(const LenString *name, int which, int16_t *kind) {
  const ToolSet *set = tool_sets.current;
  const int index = set != nullptr ? namedset_tool_index(set, name) : -1;
  if (index < 0) return nullptr;
  const ToolEntry &tool = set->tools[index];
  // The kind is stored as soon as the tool is found, even if it has no picture and the result is
  // null. For an unknown name it is left untouched.
  if (kind != nullptr) *kind = tool.picture_kind;
  const LenString *picture = which != 0 ? tool.second_picture : tool.picture;
  return picture != nullptr ? picture_find(picture) : nullptr;
}

int namedset_current_id() {
  const ToolEntry *tool = current_tool();
  return tool != nullptr ? tool->id : 0;
}

int namedset_current_key() {
  const ToolEntry *tool = current_tool();
  return tool != nullptr ? tool->option : 0;
}

const LenString *namedset_current_tool_name() {
  // The string belongs to the tool and is freed when the tool or its set is deleted.
  const ToolEntry *tool = current_tool();
  return tool != nullptr ? tool->name : nullptr;
}

void namedset_fire_event() {
  // Set by `namedset_select_by_name`; choosing by code leaves the earlier dialog in place.
  WindowRecord *dialog = tool_sets.chooser_dialog;
  // The chooser may have closed since.
  if (!script_window_is_open(dialog) || script_window_kind(dialog) != WINDOW_KIND_MODELESS_DIALOG)
    dialog = nullptr;
  // Without a current tool the event is still fired, with a null script.
  const ToolEntry *tool = current_tool();
  script_fire_event(tool != nullptr ? tool->script : nullptr, EVENT_DEFAULT_ACTION, nullptr,
                    dialog);
}

void namedset_pick(ToolSet *set, int index) {
  if (index >= set->tool_count) index = -1;
  int back;
  if (index < 0 || (set->flags & TOOLSET_STICKY)) {
    back = index < 0 ? set->default_tool : index;
  } else {
    // With tool 2 current in use order, a valid `next` of 0 makes 0 the return tool. Without one
    // the default tool is used, and without a default the chosen tool itself.
    const int next = set->tools[index].next;
    back = valid(set, next) ? next : set->default_tool;
    if (back < 0) back = index;
  }
  set->return_tool = static_cast<int16_t>(back);
  // In a set that is not current only the return tool changes.
  if (set != tool_sets.current) return;
  // Compared before `current` is overwritten. Picking tool 3 makes it current and unlocked;
  // picking 3 again sets the lock and overrides the return tool worked out above with 3.
  const bool again = index >= 0 && index == set->current;
  set->flags &= static_cast<uint16_t>(~TOOLSET_LOCKED);
  if (again) {
    set->flags |= TOOLSET_LOCKED;
    set->return_tool = static_cast<int16_t>(index);
  } else {
    set->current = static_cast<int16_t>(index);
  }
  refresh(0);
}

int namedset_select(int code) {
  ToolSet *set = tool_sets.current;
  if (set == nullptr) return 0;
  if (code >= 0) return select_by_id(set, code);
  switch (code) {
    case -1:
      namedset_pick(set, -1);
      return 1;
    case -2:
      // A sticky or locked tool survives its use, so this succeeds without any change or refresh.
      if (valid(set, set->current) && (set->flags & (TOOLSET_STICKY | TOOLSET_LOCKED))) return 1;
      namedset_pick(set, valid(set, set->return_tool) ? set->return_tool : set->default_tool);
      return 1;
    case -4:
      return lock_current(set);
    default:
      namedset_pick(set, fallback_index(set));
      return 1;
  }
}

int namedset_sync_type(WindowRecord *window) {
  if (namedset_hooks.mode_word() & MODE_NO_FOLLOWING) return 0;
  const int type = doctype_of_window(window, nullptr);
  const bool type_changed = type != tool_sets.current_type;
  tool_sets.current_type = static_cast<int16_t>(type);
  ToolSet *before = tool_sets.current;
  // The current set is kept while it covers the new type, even if another covering set stands
  // nearer the head.
  if (before == nullptr || !covers(before, type)) tool_sets.current = first_covering(type);
  const bool changed = type_changed || before != tool_sets.current;
  if (changed && tool_sets.quiet == 0) {
    ToolSet *set = tool_sets.current;
    // `namedset_select` refreshes the palettes itself through `namedset_pick`, hence the refresh
    // only in the other branch.
    if (set != nullptr && !valid(set, set->current)) {
      namedset_select(-3);
    } else {
      refresh(0);
    }
  }
  return changed;
}

void namedset_sync_front() {
  namedset_sync_type(event_window_hooks.find(SCRIPT_WINDOW_FRONT_DOCUMENT));
}

int namedset_select_by_name(const LenString *name) {
  ToolSet *saved_set = tool_sets.current;
  const int16_t saved_type = tool_sets.current_type;
  WindowRecord *front = event_window_hooks.find(SCRIPT_WINDOW_FRONT_DOCUMENT);
  const int type = doctype_of_window(front, nullptr);
  bool switched = false;
  if (front != nullptr && type != DOCTYPE_NONE && type != tool_sets.current_type) {
    // Raised so that the switch neither refreshes the palettes nor picks a fallback tool before
    // the name has been looked up.
    tool_sets.quiet++;
    switched = namedset_sync_type(front) != 0;
    tool_sets.quiet--;
  }
  ToolSet *set = tool_sets.current;
  int ok = 0;
  if (set == nullptr || !covers(set, tool_sets.current_type)) {
    report_error(ERR_NO_TOOL_SET);
  } else if (const int index = namedset_tool_index(set, name); index >= 0) {
    tool_sets.chooser_dialog = namedset_hooks.front_modeless_dialog();
    namedset_pick(set, index);
    ok = 1;
  } else {
    report_no_tool(name, set);
    namedset_select(-3);
  }
  // A failed choice must not leave the set switched, so the set and type from before the call come
  // back together.
  if (!ok && switched) {
    tool_sets.current = saved_set;
    tool_sets.current_type = saved_type;
  }
  return ok;
}
