// Building the colour mixer: a bulletin-board dialog whose work area holds
// a heading, the six sliders in a frame, the two swatches with the colour
// number in another, a hint and, under a separator, OK and Cancel.
#include <Xm/BulletinB.h>
#include <Xm/Protocols.h>

#include <algorithm>

#include "extern/colour_mixer_buttons.h"
#include "shell/colour_mixer.h"
#include "shell/colour_mixer_impl.h"
#include "shell/motif_look.h"
#include "shell/process_start.h"

namespace {

enum {
  MSG_MIXER_NUMBER_CAPTION = 501,
  MSG_MIXER_HEADING = 502,
  MSG_MIXER_OLD = 503,
  MSG_MIXER_NEW = 504,
  MSG_MIXER_HINT = 505,
  MSG_MIXER_FIRST_SLIDER = 506,  // red, green, blue, hue, saturation, value
  MSG_MIXER_OK = 512,
  MSG_MIXER_CANCEL = 513,
};

constexpr int kMargin = 10;
constexpr int kScaleWidth = 260;
constexpr int kMinimumButtonWidth = 70;
constexpr int kMinimumNumberWidth = 80;
// Rows of the slider block: a row is a label's height plus this; the
// separator between the colour and the hue rows takes kRuleRoom.
constexpr int kRowExtra = 26;
constexpr int kRuleRoom = 8;
constexpr int kFrameShadow = 2;

// What the blocks leave for those below and beside them.
struct Layout {
  Widget work;
  Dimension block_width;  // inside the frames
  Position next_y;        // in the work area, below what is placed
};

Widget create_dialog() {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNmarginHeight, 0), n++;
  XtSetArg(args[n], XmNmarginWidth, 0), n++;
  XtSetArg(args[n], XmNallowOverlap, True), n++;
  XtSetArg(args[n], XmNnoResize, True), n++;
  XtSetArg(args[n], XmNautoUnmanage, False), n++;  // the run takes it down
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL), n++;
  if (app_font_list != nullptr) {
    XtSetArg(args[n], XmNbuttonFontList, app_font_list), n++;
    XtSetArg(args[n], XmNlabelFontList, app_font_list), n++;
    XtSetArg(args[n], XmNtextFontList, app_font_list), n++;
  }
  n = add_look_args(args, n);
  return XmCreateBulletinBoardDialog(app_shell, const_cast<char *>("colorMixer"), args, n);
}

int slider_start(const ColourMixer *m, int slider) {
  const int start[MIXER_SLIDER_COUNT] = {m->red,      m->green,      m->blue,
                                         m->last_hue, m->saturation, m->value};
  return start[slider];
}

// The six labelled sliders in their frame, with a rule between the colour
// and the hue rows: with W and H the largest label width and height, the
// frame is 6 x H + 170 high and its area W + 290 wide at least.
void slider_block(ColourMixer *m, Layout *layout, Widget measure) {
  Dimension w = 0, h = 0;
  for (int i = 0; i < MIXER_SLIDER_COUNT; i++) {
    const MixerExtent text = mixer_text_extent(measure, MSG_MIXER_FIRST_SLIDER + i);
    w = std::max(w, text.width);
    h = std::max(h, text.height);
  }
  layout->block_width = std::max<Dimension>(layout->block_width, w + kScaleWidth + 3 * kMargin);
  const auto height = static_cast<Dimension>(6 * h + 170);
  Widget frame = mixer_frame(
      layout->work, {kMargin, layout->next_y,
                     static_cast<Dimension>(layout->block_width + 2 * kFrameShadow), height});
  Widget area = mixer_area(
      frame, {0, 0, layout->block_width, static_cast<Dimension>(height - 2 * kFrameShadow)});
  const int pitch = h + kRowExtra;
  for (int i = 0; i < MIXER_SLIDER_COUNT; i++) {
    const int y = kFrameShadow + i * pitch + (i >= MIXER_HUE ? kRuleRoom : 0);
    const auto label_y = static_cast<Position>(y + pitch - h - kMargin);
    mixer_label(area, {kMargin, label_y, w, h}, MSG_MIXER_FIRST_SLIDER + i, nullptr);
    m->scales[i] =
        mixer_slider(area, {static_cast<Position>(w + 2 * kMargin), static_cast<Position>(y), 0, 0},
                     mixer_slider_maximum[i], slider_start(m, i), m);
  }
  const auto rule_y = static_cast<Position>(kFrameShadow + MIXER_HUE * pitch + kRuleRoom / 2);
  mixer_separator(area, {0, rule_y, layout->block_width, 0});
  layout->next_y = static_cast<Position>(layout->next_y + height + kMargin);
}

// The sizes of the swatch block: each swatch as wide as the wider of
// their texts but at least kMinimumButtonWidth, plus 20, and 10 higher
// than the higher text; the caption as wide as its text.
struct SwatchSizes {
  Dimension swatch_width, swatch_height, caption_width;
  Position caption_x, number_x;
  Dimension min_block_width;
};

SwatchSizes swatch_sizes(Widget measure) {
  const MixerExtent old_text = mixer_text_extent(measure, MSG_MIXER_OLD);
  const MixerExtent new_text = mixer_text_extent(measure, MSG_MIXER_NEW);
  SwatchSizes s{};
  s.swatch_width = static_cast<Dimension>(
      std::max({old_text.width, new_text.width, Dimension(kMinimumButtonWidth)}) + 20);
  s.swatch_height = static_cast<Dimension>(std::max(old_text.height, new_text.height) + 10);
  s.caption_width = mixer_text_extent(measure, MSG_MIXER_NUMBER_CAPTION).width;
  s.caption_x = static_cast<Position>(3 * kMargin + 2 * s.swatch_width);
  s.number_x = static_cast<Position>(s.caption_x + s.caption_width + kMargin);
  s.min_block_width = static_cast<Dimension>(s.number_x + kMinimumNumberWidth + kMargin);
  return s;
}

// The old and the new swatch, the caption and the colour's number.
void swatch_block(ColourMixer *m, Layout *layout, const uint8_t colour[3], unsigned long pixel,
                  const SwatchSizes &s) {
  Widget frame = mixer_frame(layout->work, {kMargin, layout->next_y, 0, 0});
  const auto area_height = static_cast<Dimension>(s.swatch_height + 2 * kMargin);
  Widget area = mixer_area(frame, {0, 0, layout->block_width, area_height});
  const Dimension sw = s.swatch_width, sh = s.swatch_height;
  m->old_swatch = mixer_swatch(area, {kMargin, kMargin, sw, sh}, MSG_MIXER_OLD, pixel, colour);
  m->new_swatch = mixer_swatch(area, {static_cast<Position>(2 * kMargin + sw), kMargin, sw, sh},
                               MSG_MIXER_NEW, pixel, colour);
  if (m->old_swatch != nullptr)
    XtAddCallback(m->old_swatch, XmNactivateCallback, colour_mixer_revert, m);
  mixer_label(area, {s.caption_x, kMargin, s.caption_width, sh}, MSG_MIXER_NUMBER_CAPTION, nullptr);
  const auto number_width = static_cast<Dimension>(layout->block_width - s.number_x - kMargin);
  m->number_label = mixer_label(area, {s.number_x, kMargin, number_width, sh}, 0, nullptr);
  mixer_show_number(m->number_label, colour);
  layout->next_y = static_cast<Position>(layout->next_y + area_height + 2 * kFrameShadow + kMargin);
}

// OK and Cancel centred in the two halves of the dialog, under the
// separator.
void button_row(ColourMixer *m, Widget dialog, Widget separator, Position y, Dimension width,
                Widget measure) {
  const MixerExtent ok = mixer_text_extent(measure, MSG_MIXER_OK);
  const MixerExtent cancel = mixer_text_extent(measure, MSG_MIXER_CANCEL);
  const auto bw = static_cast<Dimension>(
      std::max({ok.width, cancel.width, Dimension(kMinimumButtonWidth)}) + 20);
  const auto left = static_cast<Position>(width / 4 - bw / 2);
  const auto right = static_cast<Position>(3 * width / 4 - bw / 2);
  const auto row_y = static_cast<Position>(y + kMargin);
  Widget ok_button = mixer_button(dialog, {left, row_y, bw, 0}, MSG_MIXER_OK);
  Widget cancel_button = mixer_button(dialog, {right, row_y, bw, 0}, MSG_MIXER_CANCEL);
  if (ok_button == nullptr || cancel_button == nullptr) return;
  XtVaSetValues(ok_button, XmNshowAsDefault, 1, nullptr);
  XtAddCallback(ok_button, XmNactivateCallback, colour_mixer_ok, m);
  XtAddCallback(cancel_button, XmNactivateCallback, colour_mixer_cancel, m);
  XtVaSetValues(dialog, XmNdefaultButton, ok_button, XmNcancelButton, cancel_button, nullptr);
  XtVaSetValues(separator, XmNy, y, XmNwidth, width, nullptr);
}

// The window manager's close is Cancel; the shell itself does nothing.
void close_is_cancel(ColourMixer *m, Widget dialog) {
  Widget shell = XtParent(dialog);
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  Atom delete_window =
      XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
  XmAddWMProtocolCallback(shell, delete_window, colour_mixer_cancel, m);
}

}  // namespace

Widget colour_mixer_build(ColourMixer *m, const uint8_t colour[3], unsigned long pixel) {
  if (app_shell == nullptr) return nullptr;
  Widget dialog = create_dialog();
  if (dialog == nullptr) return nullptr;
  Widget separator = mixer_separator(dialog, {0, kMargin, 0, 0});
  Layout layout{mixer_area(dialog, {0, 2 * kMargin, 0, 0}), 0, kMargin};
  Widget heading = layout.work != nullptr ? mixer_label(layout.work, {kMargin, kMargin, 0, 0},
                                                        MSG_MIXER_HEADING, nullptr)
                                          : nullptr;
  if (separator == nullptr || heading == nullptr) {
    XtDestroyWidget(XtParent(dialog));
    return nullptr;
  }
  const MixerExtent heading_text = mixer_text_extent(heading, MSG_MIXER_HEADING);
  layout.next_y = static_cast<Position>(2 * kMargin + heading_text.height);
  const SwatchSizes swatches = swatch_sizes(heading);
  layout.block_width = swatches.min_block_width;
  m->last_hue = 0;
  mixer_take_hsv(m);
  slider_block(m, &layout, heading);
  swatch_block(m, &layout, colour, pixel, swatches);
  const MixerExtent hint = mixer_text_extent(heading, MSG_MIXER_HINT);
  mixer_label(layout.work, {kMargin, layout.next_y, 0, 0}, MSG_MIXER_HINT, nullptr);
  const auto work_height = static_cast<Dimension>(layout.next_y + hint.height + kMargin);
  const auto width = static_cast<Dimension>(layout.block_width + 2 * kFrameShadow + 2 * kMargin);
  XtVaSetValues(layout.work, XmNwidth, width, XmNheight, work_height, nullptr);
  button_row(m, dialog, separator, static_cast<Position>(2 * kMargin + work_height), width,
             heading);
  close_is_cancel(m, dialog);
  XtManageChild(dialog);
  return dialog;
}
