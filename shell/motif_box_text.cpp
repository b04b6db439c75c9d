// The text of a box: translated to the system character set and wrapped
// to 70 % of the screen's width with the dialog font.
#include <cstring>
#include <string>

#include "foundation/chartables.h"
#include "shell/message_box_motif.h"
#include "shell/motif_box_impl.h"
#include "shell/motif_look.h"

namespace {

constexpr double WRAP_FRACTION = 0.7;

struct CompoundText {
  XmFontList fonts;
  XmString joined;  // null until the first line
};

int measure_line(void *context, const char *text, int length) {
  auto *compound = static_cast<CompoundText *>(context);
  std::string line(text, static_cast<size_t>(length));
  XmString s = XmStringCreateLocalized(line.data());
  const int width = compound->fonts != nullptr ? XmStringWidth(compound->fonts, s) : 0;
  XmStringFree(s);
  return width;
}

void append_line(void *context, const char *text, int length) {
  auto *compound = static_cast<CompoundText *>(context);
  std::string line(text, static_cast<size_t>(length));
  XmString s = XmStringCreateLocalized(line.data());
  if (compound->joined == nullptr) {
    compound->joined = s;
    return;
  }
  XmString separator = XmStringSeparatorCreate();
  XmString with_break = XmStringConcatAndFree(compound->joined, separator);
  compound->joined = XmStringConcatAndFree(with_break, s);
}

// The dialog font: the program's, else the font Motif falls back on,
// loaded once.
}  // namespace

void box_wrap_text(const char *text, int width, const BoxWrapOps *ops) {
  size_t start = 0;
  size_t i = 0;
  for (; text[i] != '\0'; i++) {
    if (text[i] == '\n' || text[i] == '\r') {
      ops->line(ops->context, text + start, static_cast<int>(i - start));
      start = i + 1;
      continue;
    }
    if (ops->measure(ops->context, text + start, static_cast<int>(i + 1 - start)) <= width)
      continue;
    // The last blank from the next character back to the line's second.
    size_t cut = i + 1;
    while (cut > start && text[cut] != ' ') cut--;
    if (cut > start) {
      ops->line(ops->context, text + start, static_cast<int>(cut - start));
      start = cut + 1;
      if (cut == i + 1) i++;  // the blank after the line is dropped
    } else {
      ops->line(ops->context, text + start, static_cast<int>(i + 1 - start));
      start = i + 1;
    }
  }
  ops->line(ops->context, text + start, static_cast<int>(i - start));
}

XmFontList message_box_fonts(Widget widget) {
  if (app_font_list != nullptr) return app_font_list;
  // Made for the widget's own display: a list made without a widget
  // belongs to whichever display the toolkit met first, which may be gone.
  static XmRenderTable fallback;
  if (fallback == nullptr) {
    XFontStruct *font = XLoadQueryFont(XtDisplay(widget), "fixed");
    if (font == nullptr) return nullptr;
    Arg args[2];
    XtSetArg(args[0], XmNfont, font);
    XtSetArg(args[1], XmNfontType, XmFONT_IS_FONT);
    XmRendition rendition =
        XmRenditionCreate(widget, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), args, 2);
    fallback = XmRenderTableAddRenditions(nullptr, &rendition, 1, XmMERGE_REPLACE);
    XmRenditionFree(rendition);
  }
  return fallback;
}

XmString message_to_compound_string(const char *text, Widget widget) {
  std::string system(text);
  xlat_to_system(system.data(), static_cast<long>(system.size()), 0);
  CompoundText compound{message_box_fonts(widget), nullptr};
  const int width = static_cast<int>(WRAP_FRACTION * WidthOfScreen(XtScreen(widget)));
  const BoxWrapOps ops{measure_line, append_line, &compound};
  box_wrap_text(system.c_str(), width, &ops);
  return compound.joined;
}
