#include "shell/core_init.h"

#include <cstddef>
#include <iterator>

#include "data/messages.h"
#include "formula/vm_random.h"
#include "foundation/collate.h"
#include "foundation/datetime.h"
#include "foundation/intl.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "shell/name_list.h"
#include "shell/opcode_check.h"
#include "shell/update_region.h"

LenString *core_series_names[CORE_SERIES_NAME_COUNT];
LenString *core_colour_names[CORE_COLOUR_NAME_COUNT];

namespace {

struct NameListSlot {
  LenString **entries;
  int capacity;
  int message;
  int duplicate;
};

// In start-up order. Only the pictures get blocks of their own: command 38
// replaces them one at a time.
const NameListSlot kNameLists[] = {
    {date_month_names, DATE_MONTH_LIST_LEN, MSG_MONTH_NAMES, 0},
    {date_month_abbrevs, DATE_MONTH_LIST_LEN, MSG_MONTH_ABBREVS, 0},
    {date_weekday_names, DATE_WEEKDAY_LIST_LEN, MSG_WEEKDAY_NAMES, 0},
    {date_weekday_abbrevs, DATE_WEEKDAY_LIST_LEN, MSG_WEEKDAY_ABBREVS, 0},
    {core_series_names, CORE_SERIES_NAME_COUNT, MSG_SERIES_NAMES, 0},
    {date_picture_tokens, DATE_PICTURE_TOKEN_COUNT, MSG_DATE_PICTURE_TOKENS, 0},
    {date_ampm_texts, DATE_AMPM_COUNT, MSG_AMPM_TEXTS, 0},
    {core_colour_names, CORE_COLOUR_NAME_COUNT, MSG_COLOUR_NAMES, 0},
    {intl.pictures, INTL_PICTURE_SLOTS, MSG_DATE_TIME_PICTURES, 1},
};

void free_name_lists(size_t count) {
  for (size_t i = 0; i < count; i++) {
    const NameListSlot &l = kNameLists[i];
    free_name_list(l.entries, l.capacity, l.duplicate);
  }
}

// A list that cannot be had frees those loaded before it.
int load_name_lists() {
  for (size_t i = 0; i < std::size(kNameLists); i++) {
    const NameListSlot &l = kNameLists[i];
    if (!load_name_list(l.entries, l.capacity, l.message, l.duplicate)) {
      free_name_lists(i);
      return 0;
    }
  }
  return 1;
}

}  // namespace

int core_init() {
  if (!opcode_table_check()) return 0;
  vm_random_seed_now();
  if (!load_name_lists()) return 0;
  // A default definition that does not compile leaves texts in code
  // order; start-up goes on.
  collate_load(nullptr);
  intl_load_product_strings();
  intl_repair_separators();
  // Drawing goes to the screen again (once the device has started) with
  // the screen's update region.
  if (device_tables[DEVICE_SCREEN].set_port != nullptr) dev_select(DEVICE_SCREEN);
  upd_install_screen_table();
  // The graphics state stack's bottom entry, so that mapping has one.
  const Rect empty{0, 0, 0, 0};
  if (!gfx_push_viewport(&empty)) return 0;
  return 1;
}

void core_free_name_lists() { free_name_lists(std::size(kNameLists)); }
