#include "shell/menu_item_style.h"

#include <X11/Xatom.h>

#include <vector>

namespace {

enum { FIELD_WEIGHT = 3, FIELD_SLANT = 4, FIELD_AVERAGE_WIDTH = 12, FIELD_COUNT = 14 };

// The menus' plain font, named in full, and one table per drawn style.
struct StyleTables {
  bool named;
  std::string base;
  XmRenderTable tables[MENU_STYLE_DRAWN + 1];
};
StyleTables styles;

std::vector<std::string> split_fields(const std::string &xlfd) {
  std::vector<std::string> fields;
  if (xlfd.empty() || xlfd[0] != '-') return fields;
  size_t start = 1;
  for (size_t dash; (dash = xlfd.find('-', start)) != std::string::npos; start = dash + 1)
    fields.push_back(xlfd.substr(start, dash - start));
  fields.push_back(xlfd.substr(start));
  return fields;
}

// The full name of a loaded font; "" when it carries none.
std::string name_of(Display *display, XFontStruct *font) {
  std::string full;
  unsigned long atom = 0;
  if (XGetFontProperty(font, XA_FONT, &atom)) {
    char *text = XGetAtomName(display, atom);
    if (text != nullptr) full = text;
    XFree(text);
  }
  return full;
}

// The full name of a font by any of its names (an alias such as
// "fixed"); "" when the server does not know it.
std::string full_name(Display *display, const std::string &name) {
  XFontStruct *font = XLoadQueryFont(display, name.c_str());
  if (font == nullptr) return "";
  std::string full = name_of(display, font);
  XFreeFont(display, font);
  return full;
}

// The full name of a rendition's font: by its name, else (a font list
// made from a loaded font) from the font itself.
std::string rendition_font(Display *display, XmRendition rendition) {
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
  return "";
}

// The name of the font the widget's labels are drawn in.
std::string shown_font(Widget widget) {
  XmRenderTable table = nullptr;
  XtVaGetValues(widget, XmNrenderTable, &table, nullptr);
  if (table == nullptr) return "";
  XmStringTag *tags = nullptr;
  const int count = XmRenderTableGetTags(table, &tags);
  std::string name;
  XmRendition rendition = count > 0 ? XmRenderTableGetRendition(table, tags[0]) : nullptr;
  if (rendition != nullptr) {
    name = rendition_font(XtDisplay(widget), rendition);
    XmRenditionFree(rendition);
  }
  for (int i = 0; i < count; i++) XtFree(tags[i]);
  XtFree(reinterpret_cast<char *>(tags));
  return name;
}

// The base font with the style's weight and slant, where the server has
// such a variant; else the base font itself.
std::string styled_font(Display *display, uint8_t style) {
  const bool bold = (style & MENU_STYLE_BOLD) != 0;
  const char *slants = (style & MENU_STYLE_ITALIC) != 0 ? "io" : "";
  for (const char *s = slants; *s != '\0'; s++) {
    const std::string name = full_name(display, menu_style_font_variant(styles.base, bold, *s));
    if (!name.empty()) return name;
  }
  if (bold) {
    const std::string name = full_name(display, menu_style_font_variant(styles.base, true, 0));
    if (!name.empty()) return name;
  }
  return styles.base;
}

XmRenderTable make_table(Widget widget, uint8_t style) {
  const std::string font = styled_font(XtDisplay(widget), style);
  Arg args[4];
  Cardinal n = 0;
  XtSetArg(args[n], XmNfontName, const_cast<char *>(font.c_str())), n++;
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

}  // namespace

std::string menu_style_font_variant(const std::string &xlfd, bool bold, char slant) {
  std::vector<std::string> fields = split_fields(xlfd);
  if (fields.size() != FIELD_COUNT) return "";
  if (bold) fields[FIELD_WEIGHT - 1] = "bold";
  if (slant != 0) fields[FIELD_SLANT - 1] = std::string(1, slant);
  fields[FIELD_AVERAGE_WIDTH - 1] = "*";
  std::string name;
  for (const std::string &field : fields) name += "-" + field;
  return name;
}

XmRenderTable menu_style_table(Widget widget, uint8_t style) {
  style &= MENU_STYLE_DRAWN;
  if (!styles.named) {
    styles.base = shown_font(widget);
    styles.named = true;
  }
  if (styles.base.empty()) return nullptr;
  if (styles.tables[style] == nullptr) styles.tables[style] = make_table(widget, style);
  return styles.tables[style];
}
