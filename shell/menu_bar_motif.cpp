#include "shell/menu_bar_motif.h"

#include <Xm/CascadeB.h>
#include <Xm/RowColumn.h>

#include <new>

#include "script/menu_bar.h"
#include "shell/event_loop.h"
#include "shell/menu_bar_motif_impl.h"
#include "shell/motif_look.h"
#include "shell/quit.h"
#include "shell/window_registry.h"

MenuBar *menu_current_model;

namespace {

enum { BAR_SPACING = 3 };

// The caches, the most recent first, and the records dropped for reuse.
MenuBarCache *cache_list;
MenuBarCache *free_caches;

std::string name_of(const LenString *name) {
  return name != nullptr ? std::string(reinterpret_cast<const char *>(name + 1), name[0])
                         : std::string();
}

MenuBarCache *find_cache(const LenString *name) {
  LenString key[PSTR_MAX_LEN + 2];
  LenString wanted[PSTR_MAX_LEN + 2];
  c_to_pstr(name_of(name).c_str(), wanted);
  for (MenuBarCache *cache = cache_list; cache != nullptr; cache = cache->next) {
    c_to_pstr(cache->name.c_str(), key);
    if (pstr_compare_nocase(key, wanted) == 0) return cache;
  }
  return nullptr;
}

void set_cascades_managed(MenuBarCache *cache, bool managed) {
  for (MenuEntry &cascade : cache->cascades) {
    if (cascade.id == ENTRY_UNUSED) continue;
    if (managed)
      XtManageChild(cascade.widget);
    else
      XtUnmanageChild(cascade.widget);
  }
}

// Takes the current cache's cascades out of the bar.
void leave_current() {
  if (menu_current_cache == nullptr) return;
  XtUnmanageChild(menu_bar_widget);
  set_cascades_managed(menu_current_cache, false);
}

// Makes the cache of the model's name current; false when no record can
// be had. `found` tells whether the cache existed.
bool switch_cache(const MenuBar *model, bool *found) {
  MenuBarCache *cache = find_cache(model->name);
  *found = cache != nullptr;
  if (cache != nullptr) {
    if (cache != menu_current_cache) {
      leave_current();
      menu_current_cache = cache;
      set_cascades_managed(cache, true);
    }
    return true;
  }
  if (free_caches != nullptr) {
    cache = free_caches;
    free_caches = cache->next;
  } else {
    cache = new (std::nothrow) MenuBarCache{};
    if (cache == nullptr) return false;
  }
  cache->name = name_of(model->name);
  leave_current();
  cache->next = cache_list;
  cache_list = cache;
  menu_current_cache = cache;
  return true;
}

void create_cascade(MenuEntry *e) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  n = add_look_args(args, n);
  e->pane = XmCreatePulldownMenu(menu_bar_widget, const_cast<char *>("main_menu_pane"), args, n);
  n = 0;
  XtSetArg(args[n], XmNsubMenuId, e->pane), n++;
  if (app_font_list != nullptr) XtSetArg(args[n], XmNfontList, app_font_list), n++;
  XtSetArg(args[n], XmNborderWidth, 0), n++;
  XtSetArg(args[n], XmNmnemonic, e->mnemonic), n++;
  XtSetArg(args[n], XmNlabelString, e->label), n++;
  n = add_look_args(args, n);
  e->widget = XmCreateCascadeButton(menu_bar_widget, const_cast<char *>(e->name.c_str()), args, n);
  XtAddCallback(e->widget, XmNcascadingCallback, menu_cascading, nullptr);
  XtManageChild(e->widget);
}

bool cascade_differs(const MenuEntry &cached, const MenuEntry &d) {
  if (cached.kind != d.kind || cached.mnemonic != d.mnemonic) return true;
  if (cached.label == nullptr || d.label == nullptr) return cached.label != d.label;
  return !XmStringCompare(cached.label, d.label);
}

void relabel_cascade(MenuEntry *cached, const MenuEntry &d) {
  if (cached->label != nullptr) XmStringFree(cached->label);
  cached->label = d.label != nullptr ? XmStringCopy(d.label) : nullptr;
  cached->mnemonic = d.mnemonic;
  cached->kind = d.kind;
  XtVaSetValues(cached->widget, XmNlabelString, cached->label, XmNmnemonic, cached->mnemonic,
                nullptr);
}

void clear_change_bits(MenuBar *model) {
  model->flags &= ~MENU_CHANGE_BITS;
  for (int m = 0; m < model->count; m++) {
    Menu &menu = model->menus[m];
    menu.flags &= ~MENU_CHANGE_BITS;
    for (int i = 0; i < menu.count; i++) menu.items[i].flags &= ~MENU_CHANGE_BITS;
  }
}

// The bar lays its cascades out anew when one is managed again.
void relayout(MenuBarCache *cache) {
  for (MenuEntry &cascade : cache->cascades) {
    if (!XtIsManaged(cascade.widget)) continue;
    XtUnmanageChild(cascade.widget);
    XtManageChild(cascade.widget);
    return;
  }
}

// Whether the bar is narrower than its cascades in one row: the shell's
// height is pinned to one row, and a shell follows only its child's
// requests, so a bar shown again with more cascades than it was wide
// (or narrowed by the window manager's late answer to an older request)
// wraps its last cascades below the shell, out of reach.
bool wraps() {
  XtWidgetGeometry preferred{};
  XtQueryGeometry(menu_bar_widget, nullptr, &preferred);
  Dimension width = 0;
  XtVaGetValues(menu_bar_widget, XmNwidth, &width, nullptr);
  return (preferred.request_mode & CWWidth) && preferred.width > width;
}

}  // namespace

Widget menu_bar_create(Widget application_shell) {
  String name = nullptr, class_name = nullptr;
  XtGetApplicationNameAndClass(XtDisplay(application_shell), &name, &class_name);
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNsaveUnder, True), n++;
  n = add_look_args(args, n);
  menu_bar_widget = XmCreateMenuBar(application_shell, class_name, args, n);
  if (menu_bar_widget != nullptr) XtManageChild(menu_bar_widget);
  return menu_bar_widget;
}

void menu_sync_cascades(const std::vector<MenuEntry> &described) {
  std::vector<MenuEntry> &cached = menu_current_cache->cascades;
  for (size_t i = 0; i < described.size(); i++) {
    const MenuEntry &d = described[i];
    if (i == cached.size()) {
      MenuEntry e{};
      e.kind = d.kind;
      e.label = d.label != nullptr ? XmStringCopy(d.label) : nullptr;
      e.mnemonic = d.mnemonic;
      e.name = d.name;
      create_cascade(&e);
      cached.push_back(std::move(e));
    } else {
      if (cascade_differs(cached[i], d)) relabel_cascade(&cached[i], d);
      if (!XtIsManaged(cached[i].widget)) XtManageChild(cached[i].widget);
    }
    cached[i].id = d.id;
    cached[i].model_menu = d.model_menu;
  }
  for (size_t i = described.size(); i < cached.size(); i++) {
    if (XtIsManaged(cached[i].widget)) XtUnmanageChild(cached[i].widget);
    cached[i].id = ENTRY_UNUSED;
  }
  menu_current_cache->in_use = described.size();
}

int build_menu_bar(MenuBar *model, int make_current) {
  if (menu_bar_widget == nullptr || model == nullptr) return 0;
  menu_current_model = model;
  bool switched = false;
  if (make_current || menu_current_cache == nullptr) {
    bool found = false;
    MenuBarCache *before = menu_current_cache;
    if (!switch_cache(model, &found)) return 0;
    switched = menu_current_cache != before;
    make_current = found ? 0 : 1;
  }
  std::vector<MenuEntry> described = menu_describe(model);
  if (make_current) XtUnmanageChild(menu_bar_widget);
  if (make_current || (model->flags & MENU_MENUS_CHANGED)) menu_sync_cascades(described);
  std::vector<MenuEntry> &cascades = menu_current_cache->cascades;
  for (size_t i = 0; i < described.size() && i < cascades.size(); i++)
    menu_sync_items(described[i], &cascades[i], false);
  if (!XtIsManaged(menu_bar_widget)) {
    XtVaSetValues(menu_bar_widget, XmNspacing, BAR_SPACING, nullptr);
    XtManageChild(menu_bar_widget);
    if (switched) relayout(menu_current_cache);
  }
  menu_entries_free(&described);
  menu_bar_show_shell();
  if (wraps()) relayout(menu_current_cache);
  clear_change_bits(model);
  return 1;
}

int menu_bar_refresh(MenuBar *model) {
  if (is_quitting() && next_window(nullptr) == nullptr) return 1;
  return build_menu_bar(model, 1);
}

int menu_bar_update(MenuBar *model) { return build_menu_bar(model, 0); }

void menu_bar_set_sensitive(bool sensitive) {
  if (menu_bar_widget != nullptr) XtSetSensitive(menu_bar_widget, sensitive ? True : False);
}

void menu_bar_cache_drop(const MenuBar *model) {
  MenuBarCache *cache = find_cache(model->name);
  if (cache == nullptr) return;
  MenuBarCache **link = &cache_list;
  while (*link != cache) link = &(*link)->next;
  *link = cache->next;
  cache->name.clear();
  if (cache == menu_current_cache) {
    set_cascades_managed(cache, false);
    menu_current_cache = nullptr;
  }
  cache->next = free_caches;
  free_caches = cache;
}

void menu_bar_cache_rename(const MenuBar *model, const LenString *name) {
  MenuBarCache *cache = find_cache(model->name);
  if (cache != nullptr) cache->name = name_of(name);
}
