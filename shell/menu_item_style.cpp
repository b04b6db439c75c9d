#include "shell/menu_item_style.h"

#include <X11/Xatom.h>

#include <cstring>

namespace {

enum { FIELD_WEIGHT = 3, FIELD_SLANT = 4, FIELD_AVERAGE_WIDTH = 12, FIELD_COUNT = 14 };

struct FontName {
  char text[MENU_FONT_NAME_SIZE];
};

// The menus' plain font, named in full, and one table per drawn style.
struct StyleTables {
  bool named;
  FontName base;
  XmRenderTable tables[MENU_STYLE_DRAWN + 1];
};
StyleTables styles;

// Copies `text` into `name`; false (and "") when it does not fit.
bool name_set(FontName *name, const char *text) {
  const size_t length = std::strlen(text);
  name->text[0] = '\0';
  if (length >= sizeof name->text) return false;
  std::memcpy(name->text, text, length + 1);
  return true;
}

// The full name of a loaded font; "" when it carries none.
FontName name_of(Display *display, XFontStruct *font) {
  FontName full{};
  unsigned long atom = 0;
  if (XGetFontProperty(font, XA_FONT, &atom)) {
    char *text = XGetAtomName(display, atom);
    if (text != nullptr) name_set(&full, text);
    XFree(text);
  }
  return full;
}

// The full name of a font by any of its names (an alias such as
// "fixed"); "" when the server does not know it.
FontName full_name(Display *display, const char *name) {
  XFontStruct *font = name[0] != '\0' ? XLoadQueryFont(display, name) : nullptr;
  if (font == nullptr) return FontName{};
  const FontName full = name_of(display, font);
  XFreeFont(display, font);
  return full;
}

// The full name of a rendition's font: by its name, else (a font list
// made from a loaded font) from the font itself.
FontName rendition_font(Display *display, XmRendition rendition) {
  char *font_name = nullptr;
  XtPointer font = nullptr;
  XmFontType type = XmFONT_IS_FONT;
  Arg args[3];
  XtSetArg(args[0], XmNfontName, &font_name);
  XtSetArg(args[1], XmNfont, &font);
  XtSetArg(args[2], XmNfontType, &type);
  XmRenditionRetrieve(rendition, args, 3);
  if (font_name != nullptr && font_name != reinterpret_cast<char *>(XmAS_IS))
    return full_name(display, font_name);
  if (type == XmFONT_IS_FONT && font != nullptr && font != reinterpret_cast<XtPointer>(XmAS_IS))
    return name_of(display, static_cast<XFontStruct *>(font));
  return FontName{};
}

// The name of the font the widget's labels are drawn in.
FontName shown_font(Widget widget) {
  XmRenderTable table = nullptr;
  XtVaGetValues(widget, XmNrenderTable, &table, nullptr);
  if (table == nullptr) return FontName{};
  XmStringTag *tags = nullptr;
  const int count = XmRenderTableGetTags(table, &tags);
  FontName name{};
  XmRendition rendition = count > 0 ? XmRenderTableGetRendition(table, tags[0]) : nullptr;
  if (rendition != nullptr) {
    name = rendition_font(XtDisplay(widget), rendition);
    XmRenditionFree(rendition);
  }
  for (int i = 0; i < count; i++) XtFree(tags[i]);
  XtFree(reinterpret_cast<char *>(tags));
  return name;
}

// The full name of the base font's variant, "" when the server has none.
FontName variant_on_server(Display *display, bool bold, char slant) {
  FontName variant{};
  if (!menu_style_font_variant(styles.base.text, bold, slant, variant.text)) return variant;
  return full_name(display, variant.text);
}

// The base font with the style's weight and slant, where the server has
// such a variant; else the base font itself.
FontName styled_font(Display *display, uint8_t style) {
  const bool bold = (style & MENU_STYLE_BOLD) != 0;
  const char *slants = (style & MENU_STYLE_ITALIC) != 0 ? "io" : "";
  for (const char *s = slants; *s != '\0'; s++) {
    const FontName name = variant_on_server(display, bold, *s);
    if (name.text[0] != '\0') return name;
  }
  if (bold) {
    const FontName name = variant_on_server(display, true, 0);
    if (name.text[0] != '\0') return name;
  }
  return styles.base;
}

XmRenderTable make_table(Widget widget, uint8_t style) {
  FontName font = styled_font(XtDisplay(widget), style);
  Arg args[4];
  Cardinal n = 0;
  XtSetArg(args[n], XmNfontName, font.text), n++;
  XtSetArg(args[n], XmNfontType, XmFONT_IS_FONT), n++;
  XtSetArg(args[n], XmNloadModel, XmLOAD_IMMEDIATE), n++;
  const int underline = (style & MENU_STYLE_UNDERLINE) != 0 ? int{XmSINGLE_LINE} : int{XmNONE};
  XtSetArg(args[n], XmNunderlineType, underline), n++;
  XmRendition rendition =
      XmRenditionCreate(widget, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), args, n);
  if (rendition == nullptr) return nullptr;
  XmRenderTable table = XmRenderTableAddRenditions(nullptr, &rendition, 1, XmMERGE_REPLACE);
  XmRenditionFree(rendition);
  return table;
}

// Appends "-" and `field` (of `length` bytes) at `*at`; false when it
// would not fit.
bool append_field(char *out, size_t *at, const char *field, size_t length) {
  if (*at + 1 + length >= MENU_FONT_NAME_SIZE) return false;
  out[(*at)++] = '-';
  std::memcpy(out + *at, field, length);
  *at += length;
  out[*at] = '\0';
  return true;
}

}  // namespace

bool menu_style_font_variant(const char *xlfd, bool bold, char slant, char *out) {
  out[0] = '\0';
  if (xlfd[0] != '-') return false;
  const char slant_text[2] = {slant, '\0'};
  size_t at = 0;
  int field = 0;
  for (const char *start = xlfd + 1;; field++) {
    const char *dash = std::strchr(start, '-');
    const size_t length = dash != nullptr ? static_cast<size_t>(dash - start) : std::strlen(start);
    const char *text = start;
    size_t shown = length;
    if (bold && field == FIELD_WEIGHT - 1) text = "bold", shown = 4;
    if (slant != 0 && field == FIELD_SLANT - 1) text = slant_text, shown = 1;
    if (field == FIELD_AVERAGE_WIDTH - 1) text = "*", shown = 1;
    if (field >= FIELD_COUNT || !append_field(out, &at, text, shown)) {
      out[0] = '\0';
      return false;
    }
    if (dash == nullptr) break;
    start = dash + 1;
  }
  if (field + 1 == FIELD_COUNT) return true;
  out[0] = '\0';
  return false;
}

XmRenderTable menu_style_table(Widget widget, uint8_t style) {
  style &= MENU_STYLE_DRAWN;
  if (!styles.named) {
    styles.base = shown_font(widget);
    styles.named = true;
  }
  if (styles.base.text[0] == '\0') return nullptr;
  if (styles.tables[style] == nullptr) styles.tables[style] = make_table(widget, style);
  return styles.tables[style];
}
