/*
 * Sends the current device a request that is zeroed apart from the dialog font's size and name.
 */
#include "shell/ui_dialog_font.h"

#include "docfile/ui_default_values.h"
#include "graphics/device.h"

void ui_select_dialog_font() {
  if (dev_ops == nullptr || dev_ops->set_font == nullptr) return;
  const DefaultFont &font = ui_default_fonts[UI_FONT_DIALOG];
  FontRequest request{};
  request.size = font.size;
  request.name = font.name;
  dev_ops->set_font(&request);
}
