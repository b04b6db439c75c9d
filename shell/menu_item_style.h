// The style of a menu item's label: bold and italic drawn in the variants
// of the menus' own font, underline as the rendition's underline line.
// Outline and shadow have no Motif rendition and are not drawn.
#ifndef VORLA_SHELL_MENU_ITEM_STYLE_H
#define VORLA_SHELL_MENU_ITEM_STYLE_H

#include <Xm/Xm.h>

#include <cstdint>
#include <string>

// The style bits of an item that the menus draw (the item's style letters
// B, I and U).
enum : uint8_t {
  MENU_STYLE_BOLD = 0x01,
  MENU_STYLE_ITALIC = 0x02,
  MENU_STYLE_UNDERLINE = 0x04,
  MENU_STYLE_DRAWN = 0x07,
};

// The render table that draws `style` (of MENU_STYLE_DRAWN) in the font
// the menus show: made on first use from the font `widget` shows then, and
// kept for the session (widgets take copies). Null when the font cannot
// be named.
XmRenderTable menu_style_table(Widget widget, uint8_t style);

// The name of the font `xlfd` (a full X logical font description) with
// the weight "bold" and, with `slant` not 0, that slant letter; "" when
// the name has not the fourteen fields. The average width becomes "*":
// a variant of a fixed font may be wider.
std::string menu_style_font_variant(const std::string &xlfd, bool bold, char slant);

#endif
