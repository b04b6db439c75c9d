// Keeping the cached widgets of the bar in step with the description:
// widgets are reused, and only what differs is set.
#include <Xm/CascadeB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/ToggleB.h>

#include "shell/event_loop.h"
#include "shell/menu_accel.h"
#include "shell/menu_bar_motif_impl.h"
#include "shell/menu_item_style.h"
#include "shell/motif_look.h"

XmRenderTable (*menu_style_source)(Widget, uint8_t);

namespace {

// Only create_item advances this. The id goes to menu_item_toggled as client data, and a reused
// widget keeps the id it was created with.
int16_t next_callback_id;

// The part of an entry's kind that must match before a cached widget is reused; bits outside it
// may differ between a cached entry and the description it takes on.
enum : uint8_t { KIND_BITS = 0x0f };

bool item_enabled(const MenuEntry &e) {
  // An entry without a model item has no flag that could disable it, so it counts as enabled;
  // item_checked takes the opposite default.
  return e.model_item == nullptr || (e.model_item->flags & MENU_ITEM_ENABLED) != 0;
}
bool item_checked(const MenuEntry &e) {
  return e.model_item != nullptr && (e.model_item->flags & MENU_ITEM_CHECKED) != 0;
}

void set_managed(Widget widget, bool managed) {
  if (widget == nullptr) return;
  if (managed && !XtIsManaged(widget)) XtManageChild(widget);
  if (!managed && XtIsManaged(widget)) XtUnmanageChild(widget);
}

XmString copy_string(XmString s) { return s != nullptr ? XmStringCopy(s) : nullptr; }

// The cached entry owns its copy of the label. The old string is freed before the new one is
// copied, so `described` must not share its XmString with `cached`.
void take_label(MenuEntry *cached, const MenuEntry &described) {
  if (cached->label != nullptr) XmStringFree(cached->label);
  cached->label = copy_string(described.label);
  cached->mnemonic = described.mnemonic;
  cached->name = described.name;
}

bool labels_differ(const MenuEntry &a, const MenuEntry &b) {
  // With a null on either side the pointers decide: two nulls are equal, one null is a difference.
  // XmStringCompare returns True for equal strings, hence the negation below.
  if (a.label == nullptr || b.label == nullptr) return a.label != b.label;
  return !XmStringCompare(a.label, b.label);
}

// The common arguments of labelled entries.
Cardinal label_args(Arg *args, const MenuEntry &e) {
  // Fills from args[0], so it has to come before any other arguments; callers append at the
  // returned count. XtSetArg is a macro that evaluates its first argument twice, which is why n++
  // stands outside it.
  Cardinal n = 0;
  if (app_font_list != nullptr) XtSetArg(args[n], XmNfontList, app_font_list), n++;
  XtSetArg(args[n], XmNborderWidth, 0), n++;
  XtSetArg(args[n], XmNmnemonic, e.mnemonic), n++;
  XtSetArg(args[n], XmNlabelString, e.label), n++;
  return n;
}

// The label's style, where it differs from what the widget draws.
void sync_style(MenuEntry *cached) {
  if (cached->model_item == nullptr || menu_style_source == nullptr) return;
  const uint8_t style = cached->model_item->flags & MENU_STYLE_DRAWN;
  // `style` in the cache is the style last set on the widget. If it is 0x01 (bold) and the flags
  // now give 0x05 (bold and underline), a table for 0x05 is fetched; without a table the cached
  // value stays, so the next sync tries again.
  if (style == cached->style) return;
  XmRenderTable table = menu_style_source(cached->widget, style);
  if (table == nullptr) return;
  XtVaSetValues(cached->widget, XmNrenderTable, table, nullptr);
  cached->style = style;
}

// Sensitivity, the style and, for shown items, the check mark, where they
// differ.
void sync_state(MenuEntry *cached) {
  if (cached->kind & ENTRY_SEPARATOR) return;
  sync_style(cached);
  const bool enabled = item_enabled(*cached);
  if (XtIsSensitive(cached->widget) != enabled) XtSetSensitive(cached->widget, enabled);
  // Only an item that is neither a cascade nor hidden goes on: a cascade's widget is no toggle
  // button and must not reach the toggle calls.
  if ((cached->kind & (ENTRY_ITEM | ENTRY_CASCADE | ENTRY_HIDDEN)) != ENTRY_ITEM) return;
  const bool checked = item_checked(*cached);
  // The state is read from the widget because Motif flips a toggle itself when the user picks it.
  // The final False suppresses the value-changed callback, so syncing does not act like a user's
  // choice.
  if ((XmToggleButtonGetState(cached->widget) != 0) != checked)
    XmToggleButtonSetState(cached->widget, checked, False);
}

// The accelerator of an item's key word; none when the key has no name.
void make_accelerator(MenuEntry *e, char *translation) {
  if (e->accel_text != nullptr) XmStringFree(e->accel_text);
  e->accel_text = nullptr;
  translation[0] = '\0';
  // accel_from_key gets the address of a copy, so accel_key stays as described and update_item can
  // go on comparing it.
  uint16_t key = e->accel_key;
  if (key == 0 || !accel_from_key(&key, &e->accel_text, translation)) {
    e->accel_text = nullptr;
    translation[0] = '\0';
  }
}

void create_item(Widget pane, MenuEntry *e) {
  char translation[ACCEL_TRANSLATION_SIZE];
  // Runs before the arguments are built, since they point into `translation` and at the accel_text
  // made here.
  make_accelerator(e, translation);
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = label_args(args, *e);
  if (translation[0] != '\0') {
    XtSetArg(args[n], XmNacceleratorText, e->accel_text), n++;
    XtSetArg(args[n], XmNaccelerator, translation), n++;
  }
  XtSetArg(args[n], XmNvisibleWhenOff, False), n++;
  XtSetArg(args[n], XmNindicatorOn, True), n++;
  XtSetArg(args[n], XmNset, True), n++;
  n = add_look_args(args, n);
  e->widget = XmCreateToggleButton(pane, const_cast<char *>(e->name.c_str()), args, n);
  e->callback_id = next_callback_id++;
  XtAddCallback(e->widget, XmNvalueChangedCallback, menu_item_toggled,
                reinterpret_cast<XtPointer>(static_cast<intptr_t>(e->callback_id)));
  XtAddCallback(e->widget, XmNhelpCallback, menu_item_help, nullptr);
  XtSetSensitive(e->widget, item_enabled(*e));
  // Replaces the True given for XmNset at creation with the item's real state, without running
  // menu_item_toggled.
  XmToggleButtonSetState(e->widget, item_checked(*e), False);
}

void create_submenu(Widget pane, MenuEntry *e) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  n = add_look_args(args, n);
  // The pane must exist before its cascade button, which takes it as XmNsubMenuId. It starts
  // empty; sync_subpanes fills it once the entry is in the cache.
  e->pane = XmCreatePulldownMenu(pane, const_cast<char *>("sub_menu_pane"), args, n);
  n = label_args(args, *e);
  XtSetArg(args[n], XmNsubMenuId, e->pane), n++;
  n = add_look_args(args, n);
  e->widget = XmCreateCascadeButton(pane, const_cast<char *>(e->name.c_str()), args, n);
  XtSetSensitive(e->widget, item_enabled(*e));
}

void create_separator(Widget pane, MenuEntry *e) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNborderWidth, 0), n++;
  n = add_look_args(args, n);
  e->widget = XmCreateSeparator(pane, const_cast<char *>("separator"), args, n);
}

// A new cached entry for a described child, its widget made in `pane`.
MenuEntry create_entry(Widget pane, const MenuEntry &described) {
  // Model pointers, kind, key and label are set before the widget is made because the create
  // functions read them. The widget starts unmanaged, so a hidden entry gets one that is simply
  // not shown yet.
  MenuEntry e{};
  e.model_item = described.model_item;
  e.model_menu = described.model_menu;
  e.kind = described.kind;
  e.id = described.id;
  e.accel_key = described.accel_key;
  take_label(&e, described);
  if (e.kind & ENTRY_SEPARATOR)
    create_separator(pane, &e);
  else if (e.kind & ENTRY_CASCADE)
    create_submenu(pane, &e);
  else
    create_item(pane, &e);
  if ((e.kind & ENTRY_SEPARATOR) == 0) sync_style(&e);
  set_managed(e.widget, (e.kind & ENTRY_HIDDEN) == 0);
  return e;
}

void update_item(MenuEntry *cached, const MenuEntry &described) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  char translation[ACCEL_TRANSLATION_SIZE];
  if (cached->accel_key != described.accel_key) {
    cached->accel_key = described.accel_key;
    // `translation` is filled only on this branch, and the argument points to it until XtSetValues
    // has run.
    make_accelerator(cached, translation);
    XtSetArg(args[n], XmNacceleratorText, cached->accel_text), n++;
    XtSetArg(args[n], XmNaccelerator, translation[0] != '\0' ? translation : nullptr), n++;
  }
  if (cached->mnemonic != described.mnemonic)
    XtSetArg(args[n], XmNmnemonic, described.mnemonic), n++;
  if (labels_differ(*cached, described)) {
    take_label(cached, described);
    XtSetArg(args[n], XmNlabelString, cached->label), n++;
  }
  // take_label has already copied the mnemonic if the label differed; this covers a mnemonic that
  // changed alone.
  cached->mnemonic = described.mnemonic;
  if (n > 0) {
    // Motif may widen the right margin for accelerator text or a cascade arrow, so it is reset
    // whenever another argument changes.
    XtSetArg(args[n], XmNmarginRight, 0), n++;
    XtSetValues(cached->widget, args, n);
  }
}

void update_entry(MenuEntry *cached, const MenuEntry &described) {
  // Callers have matched the kinds, so the widget suits the entry. The model pointers and kind are
  // taken over first because sync_state reads them from the cached entry.
  cached->model_item = described.model_item;
  cached->model_menu = described.model_menu;
  cached->kind = described.kind;
  cached->id = described.id;
  if (cached->kind & ENTRY_SEPARATOR) {
    XtVaSetValues(cached->widget, XmNwidth, 0, nullptr);
  } else if (cached->kind & ENTRY_CASCADE) {
    take_label(cached, described);
    XtVaSetValues(cached->widget, XmNmnemonic, cached->mnemonic, XmNlabelString, cached->label,
                  XmNmarginRight, 0, nullptr);
  } else {
    update_item(cached, described);
  }
  sync_state(cached);
  set_managed(cached->widget, (cached->kind & ENTRY_HIDDEN) == 0);
}

void mark_unused(MenuEntry *cached) {
  set_managed(cached->widget, false);
  // The widget and its strings are kept, so a later sync_full can give the entry to another child
  // of the same kind.
  cached->id = ENTRY_UNUSED;
}

// Submenu panes follow their cascade's description.
void sync_subpanes(const MenuEntry &described, MenuEntry *cached, bool force) {
  if ((described.kind & ENTRY_CASCADE) && cached->pane != nullptr)
    menu_sync_items(described, cached, force);
}

// Reuses cached children whose kinds follow the description, in order;
// false when the cached children run out first.
bool sync_fast(const MenuEntry &described, MenuEntry *cached) {
  size_t c = 0;
  for (const MenuEntry &d : described.children) {
    while (c < cached->children.size() &&
           (cached->children[c].kind & KIND_BITS) != (d.kind & KIND_BITS))
      c++;
    // Children handled so far keep their updates; the caller then runs sync_full, which starts
    // again from the first child.
    if (c == cached->children.size()) return false;
    MenuEntry *e = &cached->children[c++];
    // Without a relabel only sensitivity, style and check mark are compared. A changed mnemonic or
    // accelerator alone is therefore taken up here only when MENU_LABEL_CHANGED is set.
    const bool relabel = (d.model_item != nullptr && (d.model_item->flags & MENU_LABEL_CHANGED)) ||
                         labels_differ(*e, d);
    e->model_item = d.model_item;
    e->model_menu = d.model_menu;
    e->id = d.id;
    if (relabel)
      update_entry(e, d);
    else
      sync_state(e);
    sync_subpanes(d, e, false);
  }
  return true;
}

void sync_full(const MenuEntry &described, MenuEntry *cached, bool force) {
  // Cached item, separator, item against described separator, item, item: the first item is marked
  // unused, the next two are reused and a third is created. New widgets go at the end of the pane,
  // so reuse must run forward for the order to hold.
  size_t c = 0;
  Widget pane = cached->pane;
  for (const MenuEntry &d : described.children) {
    while (c < cached->children.size() &&
           (cached->children[c].kind & KIND_BITS) != (d.kind & KIND_BITS))
      mark_unused(&cached->children[c++]);
    if (c < cached->children.size()) {
      update_entry(&cached->children[c], d);
      sync_subpanes(d, &cached->children[c++], force);
      continue;
    }
    cached->children.push_back(create_entry(pane, d));
    // Keeps `c` past the end, so the remaining children are created too and the closing loop finds
    // nothing to retire.
    c = cached->children.size();
    sync_subpanes(d, &cached->children.back(), force);
  }
  for (; c < cached->children.size(); c++) mark_unused(&cached->children[c]);
  cached->in_use = described.children.size();
}

}  // namespace

void menu_sync_items(const MenuEntry &described, MenuEntry *cached, bool force) {
  Menu *menu = described.model_menu;
  const bool shape_changed = menu != nullptr && (menu->flags & MENU_ITEMS_CHANGED) != 0;
  if (force || described.children.empty() || shape_changed)
    for (MenuEntry &child : cached->children) set_managed(child.widget, false);
  // The fast pass needs an unchanged shape and as many children as the last full sync left in use:
  // with 5 in use, 5 described children try it and 6 go straight to sync_full.
  if (!force && !shape_changed && described.children.size() == cached->in_use) {
    if (sync_fast(described, cached)) return;
    if (menu != nullptr) menu->flags |= MENU_ITEMS_CHANGED;
  }
  sync_full(described, cached, force);
}
