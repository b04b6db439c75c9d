// The colour mixer's building blocks and its texts.
#include <Xm/DrawingA.h>
#include <Xm/DrawnB.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Scale.h>
#include <Xm/Separator.h>

#include <cstring>

#include "foundation/chartables.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "shell/colour_mixer_impl.h"
#include "shell/motif_look.h"

namespace {

// The character set every text of the mixer is tagged with.
char kCharset[] = "ISO8859-1";
// A writable array, not a literal, because the Motif creation calls take a plain char pointer.
char kName[] = "colorMixer";

// Starts an argument list with the place and, where the widget shows
// text, the program's font list.
Cardinal place_args(Arg *args, MixerPlace at, bool text) {
  // Takes at most five slots of the list. The count returned is the next free slot, where each
  // caller goes on appending its own resources.
  Cardinal n = 0;
  XtSetArg(args[n], XmNx, at.x), n++;
  XtSetArg(args[n], XmNy, at.y), n++;
  if (at.width != 0) XtSetArg(args[n], XmNwidth, at.width), n++;
  if (at.height != 0) XtSetArg(args[n], XmNheight, at.height), n++;
  if (text && app_font_list != nullptr) XtSetArg(args[n], XmNfontList, app_font_list), n++;
  return n;
}

// Manages what a creation call returned. A null passes through, so the builder's caller can still
// test for it.
Widget made(Widget widget) {
  if (widget != nullptr) XtManageChild(widget);
  return widget;
}

}  // namespace

XmString mixer_compound_string(const char *text, long length) {
  char buffer[PSTR_MAX_LEN + 1];
  // The length is held to 0..PSTR_MAX_LEN, so the terminator always fits in the buffer's one extra
  // byte; longer text is cut off.
  length = length < 0 ? 0 : length > PSTR_MAX_LEN ? PSTR_MAX_LEN : length;
  std::memcpy(buffer, text, static_cast<size_t>(length));
  buffer[length] = '\0';
  // Translated in the local copy, which leaves the caller's text as it was, and before the
  // compound string is made from it.
  xlat_to_system(buffer, length, 1);
  return XmStringCreate(buffer, kCharset);
}

XmString mixer_message_string(int message) {
  if (message == 0) return mixer_compound_string("", 0);
  const LenString *text = msgfile_pstr(message);
  // The first element is the length and the text starts right after it: a two-letter text is 2
  // followed by its two bytes.
  return mixer_compound_string(reinterpret_cast<const char *>(text + 1), text[0]);
}

MixerExtent mixer_text_extent(Widget label, int message) {
  // The font list still belongs to the label, so it is not freed here. If the label has none, the
  // size stays 0 by 0.
  XmFontList fonts = nullptr;
  XtVaGetValues(label, XmNfontList, &fonts, nullptr);
  XmString text = mixer_message_string(message);
  MixerExtent size{0, 0};
  if (fonts != nullptr) XmStringExtent(fonts, text, &size.width, &size.height);
  XmStringFree(text);
  return size;
}

Widget mixer_label(Widget parent, MixerPlace at, int message, MixerExtent *text) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = place_args(args, at, true);
  XmString label = mixer_message_string(message);
  XtSetArg(args[n], XmNlabelString, label), n++;
  XtSetArg(args[n], XmNalignment, XmALIGNMENT_BEGINNING), n++;
  XtSetArg(args[n], XmNmarginWidth, 0), n++;
  XtSetArg(args[n], XmNmarginHeight, 0), n++;
  // A later text does not resize the label: the number label keeps the width swatch_block gave it
  // when mixer_show_number changes its digits.
  XtSetArg(args[n], XmNrecomputeSize, False), n++;
  n = add_look_args(args, n);
  Widget widget = made(XmCreateLabel(parent, kName, args, n));
  // The widget keeps its own copy of the string, so this one is freed whether or not the creation
  // worked.
  XmStringFree(label);
  // Without a widget the caller's extent is left unwritten.
  if (text != nullptr && widget != nullptr) *text = mixer_text_extent(widget, message);
  return widget;
}

Widget mixer_swatch(Widget parent, MixerPlace at, int message, unsigned long pixel,
                    const uint8_t colour[3]) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = place_args(args, at, true);
  XmString label = mixer_message_string(message);
  XtSetArg(args[n], XmNlabelString, label), n++;
  XtSetArg(args[n], XmNshadowThickness, 1), n++;
  XtSetArg(args[n], XmNshadowType, XmSHADOW_OUT), n++;
  n = add_look_args(args, n);
  // After the look, whose shadows these replace.
  const Pixel black = BlackPixelOfScreen(XtScreen(parent));
  // With both shadow colours black, the raised edge shows as a plain outline instead of a light
  // and a dark side.
  XtSetArg(args[n], XmNtopShadowColor, black), n++;
  XtSetArg(args[n], XmNbottomShadowColor, black), n++;
  Widget widget = made(XmCreateDrawnButton(parent, kName, args, n));
  XmStringFree(label);
  // The same step repaints the swatch in later runs and slider moves; it ignores a null widget.
  mixer_paint_swatch(widget, pixel, colour);
  return widget;
}

Widget mixer_frame(Widget parent, MixerPlace at) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = place_args(args, at, false);
  n = add_look_args(args, n);
  return made(XmCreateFrame(parent, kName, args, n));
}

Widget mixer_area(Widget parent, MixerPlace at) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = place_args(args, at, false);
  // Without margins a child can touch the edge, as the rule in slider_block does at x 0.
  XtSetArg(args[n], XmNmarginWidth, 0), n++;
  XtSetArg(args[n], XmNmarginHeight, 0), n++;
  n = add_look_args(args, n);
  return made(XmCreateDrawingArea(parent, kName, args, n));
}

Widget mixer_slider(Widget parent, MixerPlace at, int maximum, int value, ColourMixer *record) {
  // The list ends with a null entry. It may be a local because the toolkit copies it while
  // creating the scale.
  XtCallbackRec moved[] = {{colour_mixer_slider_changed, record}, {nullptr, nullptr}};
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = place_args(args, at, true);
  // Must agree with kScaleWidth, from which slider_block reckons the block's width: a widest label
  // of 50 gives 50 + 260 + 30 = 340.
  XtSetArg(args[n], XmNscaleWidth, 260), n++;
  XtSetArg(args[n], XmNscaleHeight, 15), n++;
  XtSetArg(args[n], XmNorientation, XmHORIZONTAL), n++;
  XtSetArg(args[n], XmNshowValue, True), n++;
  XtSetArg(args[n], XmNminimum, 0), n++;
  XtSetArg(args[n], XmNmaximum, maximum), n++;
  XtSetArg(args[n], XmNprocessingDirection, XmMAX_ON_RIGHT), n++;
  XtSetArg(args[n], XmNvalue, value), n++;
  // One list serves both reasons, so the other sliders follow during a drag as well as after a
  // click or key.
  XtSetArg(args[n], XmNdragCallback, moved), n++;
  XtSetArg(args[n], XmNvalueChangedCallback, moved), n++;
  n = add_look_args(args, n);
  return made(XmCreateScale(parent, kName, args, n));
}

Widget mixer_button(Widget parent, MixerPlace at, int message) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = place_args(args, at, true);
  XmString label = mixer_message_string(message);
  XtSetArg(args[n], XmNlabelString, label), n++;
  n = add_look_args(args, n);
  // No callback is set here; button_row adds them once both buttons exist.
  Widget widget = made(XmCreatePushButton(parent, kName, args, n));
  XmStringFree(label);
  return widget;
}

// The dialog's own separator is made with width 0 and gets its final position and width in
// button_row, when the work area's size is known.
Widget mixer_separator(Widget parent, MixerPlace at) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = place_args(args, at, false);
  XtSetArg(args[n], XmNorientation, XmHORIZONTAL), n++;
  n = add_look_args(args, n);
  return made(XmCreateSeparator(parent, kName, args, n));
}
