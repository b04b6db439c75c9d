// The style of a menu item's label: bold and italic drawn in the variants
// of the menus' own font, underline as the rendition's underline line.
// Outline and shadow have no Motif rendition and are not drawn.
#ifndef VORLA_SHELL_MENU_ITEM_STYLE_H
#define VORLA_SHELL_MENU_ITEM_STYLE_H

#include <Xm/Xm.h>

#include <cstddef>
#include <cstdint>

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

// Room for the full names of the menus' fonts; a longer name is taken as
// no name, and the item keeps the plain font.
constexpr size_t MENU_FONT_NAME_SIZE = 256;

// Writes to `out` (MENU_FONT_NAME_SIZE bytes) the name of the font `xlfd`
// (a full X logical font description) with the weight "bold" and, with
// `slant` not 0, that slant letter; false, with "" in `out`, when the name
// has not the fourteen fields or the result does not fit. The average
// width becomes "*": a variant of a fixed font may be wider.
bool menu_style_font_variant(const char *xlfd, bool bold, char slant, char *out);

// Where the menus take their style tables from: menu_style_table once the
// shell has installed its window hooks. Null before, and in the batch
// tool, so items keep the plain font and the font code stays unlinked.
extern XmRenderTable (*menu_style_source)(Widget widget, uint8_t style);

#endif
