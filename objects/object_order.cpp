// Reordering, grouping and ungrouping the selected objects of the current
// worksheet window's sheet.
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/frames/anchor.h"
#include "objects/object_command.h"
#include "objects/object_items.h"
#include "objects/object_list.h"
#include "objects/object_select.h"
#include "objects/object_templates.h"
#include "objects/object_tree.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"

namespace {

// Relinks the object list of the current window's document, whose head is the front and whose tail
// is the back. The order and group commands first copy the selection into the objects' mark fields
// and then move the marked ones, while ungrouping walks the selection itself. Grouping swaps the
// members' cell anchors for frames relative to the group, and ungrouping turns them back into
// anchors through the group's pixel frame. After relinking, a command reports the change to the
// document and rebuilds the object items.
WorksheetDocument *window_document() { return sheet_current_view_document(); }

// Marks outlive the command that set them, so the whole list is cleared before the selection is
// marked. With chart parts allowed, a selected part marks the object it belongs to; without locked
// ones, a locked object stays unmarked and keeps its place.
void mark_selected(DrawObject *list, bool with_chart_parts, bool with_locked) {
  for (DrawObject *o = list; o != nullptr; o = o->next) o->mark = 0;
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next) {
    DrawObject *object = selected_object(item, true);
    if (object == nullptr && with_chart_parts && item->kind == SEL_ITEM_OBJECT_PART)
      object = static_cast<DrawObject *>(item->object);
    if (object != nullptr && (with_locked || !(object->flags & OBJECT_LOCKED))) object->mark = 1;
  }
}

// Takes the marked objects out of `list` into the chain `*chain`, in list
// order; the chain's last link (`chain` itself when none was marked).
DrawObject **unlink_marked(DrawObject **list, DrawObject **chain) {
  *chain = nullptr;
  DrawObject **end = chain;
  // The cursor is the link that points at an object, not the object itself. After a removal it
  // stays put, because that link already leads to the next candidate, so neighbouring marked
  // objects are both caught and the head needs no special case.
  for (DrawObject **at = list; *at != nullptr;) {
    DrawObject *o = *at;
    if (!o->mark) {
      at = &o->next;
      continue;
    }
    *at = o->next;
    o->next = nullptr;
    *end = o;
    end = &o->next;
  }
  return end;
}

// Moved objects keep their order among themselves. With B and D marked in A, B, C, D, the chain is
// B, D: to the front gives B, D, A, C and to the back gives A, C, B, D.
void reorder(bool to_front) {
  WorksheetDocument *document = window_document();
  DrawObject **list = doc_object_list(document);
  objsel_invalidate_in_windows(0);
  mark_selected(*list, true, false);
  DrawObject *chain = nullptr;
  DrawObject **chain_end = unlink_marked(list, &chain);
  if (chain != nullptr) {
    if (to_front) {
      *chain_end = *list;
      *list = chain;
    } else {
      DrawObject **end = list;
      while (*end != nullptr) end = &(*end)->next;
      *end = chain;
    }
  }
  doc_objects_changed(document);
  doc_rebuild_object_items(document);
  objsel_invalidate_in_windows(1);
}

bool has_object_item() {
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next)
    if (selected_object(item, true) != nullptr) return true;
  return false;
}

// An edge of the union of the members' anchors: the least (`least`) or
// greatest position, row or column first, then the fraction.
void widen_edge(int16_t *index, uint8_t *fraction, int16_t other_index, uint8_t other_fraction,
                bool least) {
  // The fraction decides only when the indexes are equal: against row 3 fraction 40, row 3
  // fraction 20 is less, but row 4 fraction 0 is greater. Index and fraction are replaced
  // together, so an edge never mixes two anchors.
  const bool before = other_index < *index || (other_index == *index && other_fraction < *fraction);
  const bool after = other_index > *index || (other_index == *index && other_fraction > *fraction);
  if (least ? before : after) {
    *index = other_index;
    *fraction = other_fraction;
  }
}

// Needs at least one member, since the first one's anchor seeds the union. It must run before
// relate_members, which overwrites the cells that it reads.
AnchorCells members_union(const DrawObject *members) {
  AnchorCells u = object_anchor(members);
  for (const DrawObject *m = members->next; m != nullptr; m = m->next) {
    const AnchorCells a = object_anchor(m);
    widen_edge(&u.top_row, &u.fractions[ANCHOR_TOP], a.top_row, a.fractions[ANCHOR_TOP], true);
    widen_edge(&u.bottom_row, &u.fractions[ANCHOR_BOTTOM], a.bottom_row, a.fractions[ANCHOR_BOTTOM],
               false);
    widen_edge(&u.left_column, &u.fractions[ANCHOR_LEFT], a.left_column, a.fractions[ANCHOR_LEFT],
               true);
    widen_edge(&u.right_column, &u.fractions[ANCHOR_RIGHT], a.right_column,
               a.fractions[ANCHOR_RIGHT], false);
  }
  return u;
}

// The members' frames become relative to the group's pixel frame.
void relate_members(DrawObject *members, const int32_t group_frame[4]) {
  for (DrawObject *m = members; m != nullptr; m = m->next) {
    int32_t frame[4];
    anchor_pixel_rect(object_anchor(m), frame);
    int16_t relative[4];
    group_relative_frame(group_frame, frame, relative);
    m->first_row = relative[ANCHOR_TOP];
    m->last_row = relative[ANCHOR_BOTTOM];
    m->first_column = relative[ANCHOR_LEFT];
    m->last_column = relative[ANCHOR_RIGHT];
    // The four fields now hold offsets within the group rather than cells, so fractions of a cell
    // no longer apply.
    std::memset(m->fractions, 0, sizeof m->fractions);
  }
}

// The deepest group among the marked objects, plus one for the new group.
int new_group_depth(const DrawObject *list) {
  int deepest = 0;
  for (const DrawObject *o = list; o != nullptr; o = o->next) {
    const int d = o->mark ? object_group_depth(o) : 0;
    if (d > deepest) deepest = d;
  }
  return deepest + 1;
}

// Splits the list around the first marked object: the unmarked ones
// before it stay, the marked ones become the members (each put first, so
// they come out in reverse), the rest follow the group.
DrawObject *take_members(DrawObject **list, DrawObject **after) {
  // With B and D marked in A, B, C, D, E, the list is cut to A, the members are D, B and the rest
  // is C, E. The group is then appended after A, taking the place of its frontmost member.
  DrawObject **at = list;
  while (*at != nullptr && !(*at)->mark) at = &(*at)->next;
  DrawObject *members = nullptr;
  DrawObject *rest = nullptr, **rest_end = &rest;
  for (DrawObject *o = *at; o != nullptr;) {
    DrawObject *next = o->next;
    if (o->mark) {
      o->next = members;
      members = o;
    } else {
      o->next = nullptr;
      *rest_end = o;
      rest_end = &o->next;
    }
    o = next;
  }
  *at = nullptr;
  *after = rest;
  return members;
}

bool any_locked(const DrawObject *members) {
  for (const DrawObject *m = members; m != nullptr; m = m->next)
    if (m->flags & OBJECT_LOCKED) return true;
  return false;
}

// Puts the objects of `insert` (a chain) after `object` in its list.
void insert_after(DrawObject *object, DrawObject *insert) {
  DrawObject *end = insert;
  while (end->next != nullptr) end = end->next;
  end->next = object->next;
  object->next = insert;
}

// Frees a group's record alone: its members have left it.
void free_group_shell(DrawObject **list, DrawObject *group) {
  // Runs after release_members, which needs the group still linked as its insertion point.
  // Unlinking turns A, group, B, D into A, B, D.
  for (DrawObject **at = list; *at != nullptr; at = &(*at)->next) {
    if (*at != group) continue;
    *at = group->next;
    group->data = nullptr;
    object_free(&group);
    return;
  }
}

// The members leave the group, in their order, right after it in the
// sheet's list, each with its anchor back in cells; appended to `out`.
void release_members(DrawObject *group, DrawObject **out, int *count) {
  int32_t frame[4];
  anchor_pixel_rect(object_anchor(group), frame);
  auto *members = static_cast<DrawObject *>(group->data);
  group->data = nullptr;
  // This stays at the group, so each member lands ahead of those released before it. Members held
  // as D, B come out as B, D, undoing the reversal made by take_members.
  DrawObject *at = group;
  while (members != nullptr) {
    DrawObject *m = members;
    members = m->next;
    int32_t r[4];
    group_object_frame(frame, m, r);
    AnchorCells anchor{};
    rect_to_anchor(r[0], r[1], r[2], r[3], &anchor);
    object_set_anchor(m, anchor);
    // Cut off from the remaining members first, because insert_after links in everything that
    // hangs from the object it is given.
    m->next = nullptr;
    insert_after(at, m);
    out[(*count)++] = m;
  }
}

int member_count(const DrawObject *group) {
  int n = 0;
  for (auto *m = static_cast<const DrawObject *>(group->data); m != nullptr; m = m->next) n++;
  return n;
}

void select_all(DrawObject *const *objects, int count) {
  sheetwin_clear_selection(current_sheet_window);
  for (int i = 0; i < count; i++) objsel_select_object(objects[i]);
}

}  // namespace

void objects_bring_to_front() { reorder(true); }
void objects_send_to_back() { reorder(false); }

// An empty selection counts as success; 0 means the group would be too deep or memory ran out.
// Both failures are met before the list or the selection changes.
int objects_group() {
  if (!has_object_item()) return 1;
  WorksheetDocument *document = window_document();
  DrawObject **list = doc_object_list(document);
  mark_selected(*list, false, true);
  if (new_group_depth(*list) > OBJECT_GROUP_DEPTH_MAX) {
    report_error(ERR_GROUP_TOO_DEEP);
    return 0;
  }
  auto *group = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  if (group == nullptr) return 0;
  objsel_invalidate_in_windows(0);
  // The selection can go now because the marks already carry the choice to take_members.
  sheetwin_clear_selection(current_sheet_window);
  DrawObject *after = nullptr;
  DrawObject *members = take_members(list, &after);
  group->type = OBJECT_GROUP;
  group->id = doc_next_object_id(document);
  group->data = members;
  // One locked member locks the whole group, and objects_ungroup leaves a locked group intact.
  if (any_locked(members)) group->flags |= OBJECT_LOCKED;
  object_set_anchor(group, members_union(members));
  int32_t frame[4];
  anchor_pixel_rect(object_anchor(group), frame);
  relate_members(members, frame);
  DrawObject **end = list;
  while (*end != nullptr) end = &(*end)->next;
  *end = group;
  group->next = after;
  doc_objects_changed(document);
  objsel_select_object(group);
  doc_rebuild_object_items(document);
  objsel_invalidate_in_windows(1);
  return 1;
}

void objects_ungroup() {
  WorksheetDocument *document = window_document();
  int total = 0;
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next) {
    const DrawObject *o = selected_object(item, true);
    // An upper bound: a group counts itself and its members, though only one or the other is
    // stored. A group of three reserves four slots and uses three, or one when locked.
    if (o != nullptr) total += 1 + (o->type == OBJECT_GROUP ? member_count(o) : 0);
  }
  if (total == 0) return;
  auto **chosen = static_cast<DrawObject **>(mem_alloc_zero(sizeof(DrawObject *) * total));
  if (chosen == nullptr) return;
  objsel_invalidate_in_windows(0);
  int count = 0;
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next) {
    DrawObject *o = selected_object(item, true);
    if (o == nullptr) continue;
    if (o->type != OBJECT_GROUP || (o->flags & OBJECT_LOCKED)) {
      chosen[count++] = o;
      continue;
    }
    release_members(o, chosen, &count);
    free_group_shell(doc_object_list(document), o);
  }
  doc_objects_changed(document);
  doc_rebuild_object_items(document);
  select_all(chosen, count);
  // Frees only the array of pointers; the objects stay in the document's list.
  mem_free_and_null(&chosen);
  doc_rebuild_object_items(document);
  objsel_invalidate_in_windows(1);
}
