// HP dead keys: an accent key held with the dead-key modifier waits for
// its base key, which then gives the accented character of the table the
// message file describes.
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "foundation/messages.h"
#include "shell/key_translate.h"
#include "shell/key_translate_impl.h"

namespace {

// The table's first message; one message a row follows it.
enum { MSGFILE_DEADKEY_TABLE = 4464 };

// Keycodes are bytes: more base or accent keys than that cannot differ.
constexpr int DEADKEY_MAX_KEYS = 255;

struct DeadKeyTable {
  std::vector<unsigned char> base_keycodes;    // one a column
  std::vector<unsigned char> accent_keycodes;  // one a row
  std::vector<uint32_t> cells;                 // rows x columns characters
  unsigned modifier;                           // marks an accent key
};

enum LoadState { DEADKEYS_UNTRIED, DEADKEYS_LOADED, DEADKEYS_FAILED };

LoadState load_state = DEADKEYS_UNTRIED;
DeadKeyTable table;
int16_t deadkey_pending;
int deadkey_row;

bool message_present(int n) {
  for (int r = 0; r < message_file.range_count; r++) {
    const MessageRange &range = message_file.ranges[r];
    if (n >= range.first && n <= range.last) return true;
  }
  return false;
}

// The message's items: separated by ",", blanks and tabs dropped.
bool message_items(int n, std::vector<std::string> *items) {
  if (!message_present(n)) return false;
  items->assign(1, std::string());
  for (const char *p = msgfile_cstr(n); *p != '\0'; p++) {
    if (*p == ',')
      items->emplace_back();
    else if (*p != ' ' && *p != '\t')
      items->back().push_back(*p);
  }
  return true;
}

bool count_item(const std::string &item, int *count) {
  if (item.empty() || item.size() > 3 || item.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *count = std::stoi(item);
  return *count > 0 && *count <= DEADKEY_MAX_KEYS;
}

// Turns the one-character items [first, end) into keycodes (or keeps the
// characters).
bool char_items(Display *display, const std::vector<std::string> &items, size_t first, size_t end,
                std::vector<unsigned char> *keycodes, std::vector<uint32_t> *chars) {
  for (size_t i = first; i < end; i++) {
    if (items[i].size() != 1) return false;
    auto c = static_cast<unsigned char>(items[i][0]);
    if (keycodes != nullptr) keycodes->push_back(XKeysymToKeycode(display, c));
    if (chars != nullptr) chars->push_back(c);
  }
  return true;
}

// Mode_switch marks accent keys when it is a modifier; else Alt does.
unsigned find_deadkey_modifier(Display *display) {
  KeyCode mode_switch = XKeysymToKeycode(display, XK_Mode_switch);
  XModifierKeymap *map = mode_switch != 0 ? XGetModifierMapping(display) : nullptr;
  unsigned modifier = alt_mask;
  if (map != nullptr) {
    for (int i = 0; i < 8 * map->max_keypermod; i++) {
      if (map->modifiermap[i] == mode_switch) {
        modifier = 1u << (i / map->max_keypermod);
        break;
      }
    }
    XFreeModifiermap(map);
  }
  return modifier;
}

bool read_table(Display *display, DeadKeyTable *out) {
  std::vector<std::string> items;
  int columns = 0, rows = 0;
  if (!message_items(MSGFILE_DEADKEY_TABLE, &items) || items.size() < 2 ||
      !count_item(items[0], &columns) || !count_item(items[1], &rows) ||
      items.size() != 2 + static_cast<size_t>(columns) ||
      !char_items(display, items, 2, items.size(), &out->base_keycodes, nullptr))
    return false;
  for (int row = 0; row < rows; row++) {
    if (!message_items(MSGFILE_DEADKEY_TABLE + 1 + row, &items) ||
        items.size() != 1 + static_cast<size_t>(columns) ||
        !char_items(display, items, 0, 1, &out->accent_keycodes, nullptr) ||
        !char_items(display, items, 1, items.size(), nullptr, &out->cells))
      return false;
  }
  out->modifier = find_deadkey_modifier(display);
  return true;
}

int index_of(const std::vector<unsigned char> &keycodes, unsigned keycode) {
  for (size_t i = 0; i < keycodes.size(); i++)
    if (keycodes[i] == keycode) return static_cast<int>(i);
  return -1;
}

}  // namespace

bool load_dead_key_table(Display *display) {
  key_deadkeys_reset();
  DeadKeyTable loaded{};
  if (display == nullptr || !read_table(display, &loaded)) return false;
  table = std::move(loaded);
  load_state = DEADKEYS_LOADED;
  return true;
}

void key_deadkeys_reset() {
  table = DeadKeyTable{};
  load_state = DEADKEYS_UNTRIED;
  deadkey_pending = 0;
}

bool key_deadkey_filter(const XKeyEvent *event, KeySym *keysym) {
  if (key_vendor.hp != 1) return true;
  if (load_state == DEADKEYS_UNTRIED)
    load_state = load_dead_key_table(event->display) ? DEADKEYS_LOADED : DEADKEYS_FAILED;
  if (load_state != DEADKEYS_LOADED) return true;
  if (event->state & table.modifier) {
    int row = index_of(table.accent_keycodes, event->keycode);
    if (row < 0) return true;
    deadkey_row = row;
    deadkey_pending = 1;
    return false;
  }
  if (!deadkey_pending) return true;
  deadkey_pending = 0;
  int column = index_of(table.base_keycodes, event->keycode);
  if (column < 0) return true;
  uint32_t c = table.cells[deadkey_row * table.base_keycodes.size() + column];
  if (c != 0) *keysym = (event->state & (ShiftMask | LockMask)) ? (c & ~0x20u) : c;
  return true;
}
