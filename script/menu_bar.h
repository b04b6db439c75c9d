// The application's menu bars as scripts define them: bars of menus of
// items, each item with its script text, state flags and accelerator key.
// The Motif menu code shows the active bar; key handling matches its
// accelerators.
#ifndef VORLA_SCRIPT_MENU_BAR_H
#define VORLA_SCRIPT_MENU_BAR_H

#include <cstdint>

#include "foundation/pstring.h"

struct WindowRecord;

// Flags of menus and items.
enum : uint32_t {
  MENU_LABEL_CHANGED = 0x0200,  // change bits: set by the menu commands,
  MENU_ITEMS_CHANGED = 0x0800,  // cleared once the bar shows the change
  MENU_MENUS_CHANGED = 0x1000,
  MENU_CHANGE_BITS = 0x1F80,
  MENU_SUBMENU = 0x2000,       // menu: opened only by another menu's item
  MENU_ITEM_CASCADE = 0x2000,  // item: opens the menu its script text names
  MENU_ITEM_CHECKED = 0x4000,
  MENU_ITEM_ENABLED = 0x8000,
  MENU_ITEM_HIDDEN = 0x100000,  // keeps its place (and accelerator), not shown
};

struct MenuItem {
  LenString *label;           // "~" marks the mnemonic; null: a separator
  LenString *script;          // script text; a cascade item's: its submenu's title
  LenString *alt_script;      // run instead while checked or in the alternate state
  LenString *label_template;  // relabelled commands: the label with a '#' to fill
  LenString **alt_labels;     // relabelled commands: owned texts
  uint16_t alt_label_count;
  uint32_t flags;
  int16_t command;       // 0..3 carry the state (bit 0 enabled, bit 1 checked)
  uint16_t accelerator;  // shortcut code; 0: none
  // The character the script's label marked (0: none): a label the
  // program gives the item keeps it.
  uint8_t mnemonic;
};

// Kinds of generated menus.
enum : uint8_t {
  MENU_KIND_PLAIN = 0,
  MENU_KIND_FONTS = 1,
  MENU_KIND_WINDOWS = 2,
  MENU_KIND_NAMES = 3,
  MENU_KIND_SCRIPTS = 4,
};

struct Menu {
  MenuItem *items;
  LenString *title;            // "~" marks the mnemonic
  LenString *script_template;  // '*' stands for the chosen item's label
  LenString *alt_template;     // used instead while the item is checked or alternate
  uint32_t flags;
  uint8_t count;
  uint8_t capacity;
  uint8_t kind;  // MENU_KIND_*
};

struct MenuBar {
  Menu *menus;
  LenString *name;
  MenuBar *next;  // the bar list, newest first
  uint32_t flags;
  uint8_t count;
  uint8_t capacity;
};

// The bar shown, or null.
extern MenuBar *menu_active_bar;

// Recomputes the enabled, checked and relabelled items of the active bar
// for the front window, which it finds itself (script/menu_states.h).
void menu_update_states();

// Runs the item's script text as the user's choice of it.
void menu_item_run(Menu *menu, MenuItem *item);

// Frees every bar and forgets the module's state (at exit, in tests).
void menu_bars_free_all();

// Command 28: byte 0 the sub-command, the rest its argument stream. 0/1.
int menu_command(const uint8_t *bytes);
// The head of the bar list (newest first), or null.
MenuBar *menu_bar_list();
// Shows the bar of `window`'s document type when bars follow the front
// window; 0 when nothing changed or could not be shown.
int menu_bar_for_window(WindowRecord *window);
// Shows the default bar (else the oldest); 0 when none could be shown.
int menu_bar_show_default();
// Regenerates a generated menu (fonts, windows, names, scripts).
void menu_fill_dynamic(MenuBar *bar, Menu *menu);
// 0 when two labels are equal: single tildes ignored, case ignored.
int label_compare(const LenString *a, const LenString *b);
// The label as shown: single tildes removed, a double one made single.
void label_strip_tildes(const LenString *label, LenString *out);
// The character the label marks as its mnemonic, or 0.
int label_mnemonic(const LenString *label);
// `text` with a mnemonic marker before its first `mnemonic` (in either
// case), when it has one and room for the marker.
void label_mark_mnemonic(const LenString *text, int mnemonic, LenString *out);
// `template_text` with its first '#' replaced by `text`; false when the
// result would pass 256 characters.
bool label_fill_template(const LenString *template_text, const LenString *text, LenString *out);

#endif
