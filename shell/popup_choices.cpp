// The popups built for one run: a list of text choices and the list of
// line widths.
#include <Xm/RowColumn.h>

#include <cstring>
#include <memory>
#include <new>

#include "foundation/chartables.h"
#include "foundation/messages.h"
#include "shell/picker_images.h"
#include "shell/popup_menus_impl.h"

namespace {

// Core message: the label of the entry for a width the user types.
enum { MSG_OTHER_WIDTH = 524 };

constexpr PopupShape LIST_SHAPE = {1, XmVERTICAL, XmALIGNMENT_BEGINNING, false};

std::unique_ptr<PopupEntryData[]> entry_array(int count, int16_t *result) {
  std::unique_ptr<PopupEntryData[]> entries(new (std::nothrow) PopupEntryData[count]);
  if (entries == nullptr) return entries;
  for (int i = 0; i < count; i++) entries[i] = {result, static_cast<int16_t>(i)};
  return entries;
}

// The choice as the display shows it; an empty one is a single blank.
void display_text(const LenString *choice, char text[PSTR_MAX_LEN + 2]) {
  if (choice == nullptr || choice[0] == 0) {
    std::strcpy(text, " ");
    return;
  }
  pstr_to_c_buf(choice, text);
  xlat_to_system(text, static_cast<long>(std::strlen(text)), 1);
}

void add_choice(Widget menu, const LenString *choice, PopupEntryData *data) {
  char text[PSTR_MAX_LEN + 2];
  display_text(choice, text);
  XmString label = XmStringCreateLocalized(text);
  popup_entry_create(menu, text, data, label, 0, false);
  XmStringFree(label);
}

// Made once and kept for the whole run.
XmString other_width_label() {
  static XmString label;
  if (label == nullptr) {
    char text[PSTR_MAX_LEN + 2];
    label = XmStringCreateLocalized(msg_copy_cstr(MSG_OTHER_WIDTH, text));
  }
  return label;
}

}  // namespace

void popup_text_choices(int32_t v, int32_t h, LenString *const *choices, int count,
                        int16_t *result) {
  *result = -1;
  if (count <= 0) return;
  std::unique_ptr<PopupEntryData[]> entries = entry_array(count, result);
  if (entries == nullptr) return;
  Widget menu = popup_menu_create(LIST_SHAPE);
  if (menu == nullptr) return;
  const bool lone_empty = count == 1 && (choices[0] == nullptr || choices[0][0] == 0);
  for (int i = 0; i < count && !lone_empty; i++) add_choice(menu, choices[i], &entries[i]);
  popup_run(menu, v, h);
  popup_menu_destroy(menu);
}

void popup_line_widths(int32_t v, int32_t h, const PopupWidth *widths, int count, int16_t *result) {
  *result = -1;
  if (count <= 0) return;
  std::unique_ptr<PopupEntryData[]> entries = entry_array(count + 1, result);
  Pixmap *images = entries != nullptr ? make_line_width_images(widths, count) : nullptr;
  if (images == nullptr) return;
  Widget menu = popup_menu_create(LIST_SHAPE);
  if (menu != nullptr) {
    for (int i = 0; i < count; i++)
      popup_entry_create(menu, "width", &entries[i], nullptr, images[i], false);
    popup_entry_create(menu, "other", &entries[count], other_width_label(), 0, false);
    popup_run(menu, v, h);
    popup_menu_destroy(menu);
  }
  free_line_width_images(images, count);
}
