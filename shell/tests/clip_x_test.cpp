// The clipboard's exchange with other X clients on the tests' private
// server: xclip and xsel run as child processes while the program answers
// and asks on its event loop, as it does when running.
#include <gtest/gtest.h>
// After gtest: the X headers define None and friends.
#include <X11/Intrinsic.h>
#include <X11/Xatom.h>

#include <string>
#include <vector>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "graphics/visual_rgb.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/clip.h"
#include "sheet/clipboard.h"
#include "sheet/document.h"
#include "sheet/tests/model_fixture.h"
#include "shell/clip_impl.h"
#include "shell/event_loop.h"
#include "shell/process_start.h"
#include "shell/selection.h"
#include "shell/signals_x.h"
#include "testsupport/x_clients.h"
#include "testsupport/x_session.h"

namespace {

// Upper limit in milliseconds for the waits on the event loop, both for a child's claim on a
// selection and for the final drain. A passing run goes on as soon as its condition holds.
constexpr int kClientMs = 10000;

std::string read_clipboard(const std::string &target) {
  return x_client_output({"xclip", "-o", "-selection", "clipboard", "-t", target});
}

class ClipX : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = event_display();
    ASSERT_NE(display_, nullptr) << "no X server for the test";
    ASSERT_TRUE(screen_device_start());
    ASSERT_TRUE(x_selection_window_ready());
  }
  // Children stop first, so none still owns or asks for a selection while the clipboard is
  // emptied. The answer timeout is a global that one test shortens, so it is set back for
  // whichever test follows. document_ is non-null here only if hold_cells stopped before handing
  // the document over, which keeps it from being freed twice.
  void TearDown() override {
    for (XClient &c : children_) x_client_stop(&c);
    clip_discard_private_copy();
    clip_release();
    clip_answer_timeout_ms = 5000;
    if (document_ != nullptr) doc_free(document_, 1);
    x_drain(kClientMs);
  }

  // A client that keeps owning a selection until the test ends.
  XClient *start_owner(const std::vector<std::string> &argv, const std::string &input) {
    // Growing the vector can move its elements, so the pointer returned for one child holds only
    // until the next call of start_owner.
    children_.push_back(x_client_start(argv, input));
    XClient *child = &children_.back();
    // xsel is run here with -p and so claims PRIMARY; other commands are expected to name
    // CLIPBOARD in their arguments.
    const Atom selection = argv[0] == "xsel" ? XA_PRIMARY : XInternAtom(display_, "CLIPBOARD", 0);
    // An owner alone is not enough: after hold_cells the program itself owns the selection, so the
    // wait goes on until the owner is a window other than clip_window().
    EXPECT_TRUE(run_until(
        [&] {
          x_client_pump(child);
          const Window owner = XGetSelectionOwner(display_, selection);
          return owner != None && owner != clip_window();
        },
        kClientMs))
        << argv[0] << " did not take the selection";
    return child;
  }

  // The clipboard document as a copy leaves it: "c1".."c6" over two rows
  // and three columns from B2, in a document of one sheet.
  void hold_cells(const std::vector<std::vector<std::string>> &rows) {
    // From here to the handover the fixture owns the new document, so an assertion that leaves
    // early still has it freed in TearDown.
    ASSERT_EQ(new_test_document("CLIPWS", 1, &document_), 1);
    current_document = document_;
    current_sheet = 0;
    for (size_t r = 0; r < rows.size(); r++) {
      for (size_t c = 0; c < rows[r].size(); c++) {
        LenString text[257];
        const CellImage image{};
        // Rows and columns count from 0, hence the 1 added to both: "c1" goes to row 1, column 1,
        // which is B2, and "c6" with r = 1 and c = 2 goes to row 2, column 3, which is D3.
        ASSERT_EQ(store_cell(document_, 0, 1 + int(r), 1 + int(c),
                             c_to_pstr(rows[r][c].c_str(), text), &image, STORE_TEXT, 0),
                  1);
      }
    }
    clipboard_document = document_;
    document_ = nullptr;  // the clipboard frees it
    clipboard_selection = SelectionItem{};
    clipboard_selection.kind = SEL_ITEM_CELLS;
    clipboard_selection.first_row = 1;
    // The last row and column are inclusive. With the range starting at 1, two rows end at 2,
    // which is the row count itself. The width comes from the first row, so rows must not be empty
    // and should all be equally long.
    clipboard_selection.last_row = static_cast<int16_t>(rows.size());
    clipboard_selection.first_column = 1;
    clipboard_selection.last_column = static_cast<int16_t>(rows[0].size());
    // Ownership comes last, when document and range are both in place, because requests may be
    // answered from then on.
    ASSERT_EQ(clip_take_ownership(CLIP_TEXT), 1);
  }

  Display *display_ = nullptr;
  // Set only while the fixture owns the document; null once the clipboard has it.
  WorksheetDocument *document_ = nullptr;
  std::vector<XClient> children_;
  DocumentStateGuard state_;
};

TEST_F(ClipX, CopiedCellsReadAsTabSeparatedRows) {
  hold_cells({{"c1", "c2", "c3"}, {"c4", "c5", "c6"}});
  EXPECT_EQ(read_clipboard("STRING"), "c1\tc2\tc3\rc4\tc5\tc6\r");
  // The cells are rendered anew for every request: nothing stays held.
  EXPECT_EQ(read_clipboard("STRING"), "c1\tc2\tc3\rc4\tc5\tc6\r");
}

// A text that reads as a decimal number is quoted, while "+5" and plain words pass unchanged.
TEST_F(ClipX, NumberLikeTextsAreQuoted) {
  hold_cells({{"12.5", "+5", "abc"}});
  EXPECT_EQ(read_clipboard("STRING"), "\"12.5\"\t+5\tabc\r");
}

TEST_F(ClipX, TargetsOfTextAndOfNothing) {
  ASSERT_EQ(clip_put("hello", 5, CLIP_TEXT), 1);
  EXPECT_EQ(read_clipboard("TARGETS"), "STRING\nLENGTH\nTIMESTAMP\nTARGETS\n");
  EXPECT_EQ(x_client_output({"xclip", "-o", "-t", "STRING"}), "hello");  // PRIMARY too
  // Changes the offer but not the ownership, so the program still answers, with TARGETS as the
  // only entry.
  clip_held.offered = CLIP_NONE;
  EXPECT_EQ(read_clipboard("TARGETS"), "TARGETS\n");
}

TEST_F(ClipX, UnknownTargetsAndMultipleAreRefused) {
  ASSERT_EQ(clip_put("hello", 5, CLIP_TEXT), 1);
  // Only the absence of the text is checked, since what xclip prints for a refused target is its
  // own affair.
  for (const char *target : {"MULTIPLE", "TEXT", "image/png"})
    EXPECT_NE(read_clipboard(target), "hello") << target;
}

TEST_F(ClipX, TextAboveTheRequestSizeLeavesWhole) {
  const long piece = clip_piece_bytes(display_);
  std::string text;
  // More than two pieces long, so one request cannot carry it. The running numbers make every
  // stretch different, so a lost, repeated or swapped piece would show.
  for (long i = 0; long(text.size()) < 2 * piece + 1000; i++) text += std::to_string(i) + "\t";
  ASSERT_EQ(clip_put(text.data(), int32_t(text.size()), CLIP_TEXT), 1);
  const std::string got = read_clipboard("STRING");
  EXPECT_EQ(got.size(), text.size());
  // Compared as a truth value so that a failure does not print both long texts.
  EXPECT_TRUE(got == text);
}

TEST_F(ClipX, ForeignTextArrivesWithCarriageReturns) {
  // With -quiet xclip stays in the foreground, so the child started here is itself the owner. The
  // input mixes both line ends: CR LF and a lone LF each become one CR, turning 8 bytes into 7.
  start_owner({"xclip", "-quiet", "-loops", "1", "-selection", "clipboard", "-t", "STRING", "-i"},
              "a\tb\r\nc\nd");
  ASSERT_EQ(clip_content_type(), CLIP_TEXT);
  int32_t length = 0;
  char *text = clip_get(&length, CLIP_TEXT, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text, size_t(length)), "a\tb\rc\rd");
  mem_free_and_null(&text);
}

// Offered as UTF8_STRING alone, as most programs offer text now: each
// character comes as one byte of the document's character set, one it
// lacks as "?".
TEST_F(ClipX, ForeignUtf8TextArrivesInTheDocumentsCharacterSet) {
  start_owner({"xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i"},
              "caf\xc3\xa9 \xe2\x82\xac\n");
  ASSERT_EQ(clip_content_type(), CLIP_TEXT);
  int32_t length = 0;
  char *text = clip_get(&length, CLIP_TEXT, 0);
  ASSERT_NE(text, nullptr);
  char expected[] = "caf\xe9 ?\r";
  // The expected text is written in Latin-1 and put through the program's own table in place, so
  // the test does not depend on the internal codes. The 7 bytes stand for 10 bytes of UTF-8: two
  // for the accented letter, three for the euro sign.
  convert_text_charset(expected, expected, 7, XLAT_KIND_FROM_EXTERNAL);
  EXPECT_EQ(std::string(text, size_t(length)), expected);
  mem_free_and_null(&text);
}

TEST_F(ClipX, ForeignTextAboveTheRequestSizeArrivesWhole) {
  // xclip sends this much in incremental pieces.
  std::string text;
  for (long i = 0; text.size() < 3u << 20; i++) text += "line " + std::to_string(i) + "\n";
  start_owner({"xclip", "-quiet", "-loops", "1", "-selection", "clipboard", "-t", "STRING", "-i"},
              text);
  ASSERT_EQ(clip_content_type(), CLIP_TEXT);
  int32_t length = 0;
  char *got = clip_get(&length, CLIP_TEXT, 0);
  ASSERT_NE(got, nullptr);
  // One byte replaces one byte, so the length sent is also the length expected.
  for (char &c : text)
    if (c == '\n') c = '\r';
  EXPECT_EQ(size_t(length), text.size());
  EXPECT_TRUE(std::string(got, size_t(length)) == text);
  mem_free_and_null(&got);
}

TEST_F(ClipX, ForeignEpsArrivesAsAPicture) {
  // Offered only as EPS: the text and preview targets are asked first.
  start_owner({"xclip", "-quiet", "-selection", "clipboard", "-t", "_ADOBE_EPS", "-i"},
              "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\nnewpath\n");
  ASSERT_EQ(clip_content_type(), CLIP_EPS);
  PictRecord *picture = nullptr;
  int32_t size[2] = {0, 0};
  ASSERT_EQ(clip_get_picture(&picture, CLIP_EPS, size), 1);
  const PictElement *element = pict_find_kind(picture, PICT_KIND_EPS);
  ASSERT_NE(element, nullptr);
  EXPECT_NE(std::string(static_cast<const EpsRecord *>(element->data)->text).find("newpath"),
            std::string::npos);
  // The size is given as height, then width; the bounding box is 72 wide and 36 high.
  EXPECT_GT(size[1], size[0]) << "twice as wide as high";
  EXPECT_GT(size[0], 0);
  // pict_free releases what the picture holds; the record itself was allocated by clip_get_picture
  // and goes separately.
  pict_free(picture);
  mem_free_and_null(&picture);
}

TEST_F(ClipX, ForeignOwnerTakingPrimaryEmptiesTheClipboard) {
  hold_cells({{"mine"}});
  start_owner({"xsel", "--nodetach", "-p", "-i"}, "theirs");
  // The loss of PRIMARY reaches the program as an event, so the loop has to run before the
  // clipboard document disappears.
  ASSERT_TRUE(run_until([] { return clipboard_document == nullptr; }, kClientMs));
  EXPECT_EQ(XGetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", 0)), None)
      << "the program gave up the other selection as well";
  // CLIPBOARD has no owner now, so the text can only come from PRIMARY, which xsel holds.
  ASSERT_EQ(clip_content_type(), CLIP_TEXT);
  int32_t length = 0;
  char *text = clip_get(&length, CLIP_TEXT, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text, size_t(length)), "theirs");
  mem_free_and_null(&text);
}

TEST_F(ClipX, OwnerThatNeverAnswersGivesNoData) {
  // Another connection owns CLIPBOARD and never reads its events.
  Display *silent = XOpenDisplay(DisplayString(display_));
  ASSERT_NE(silent, nullptr);
  Window window = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(silent, XInternAtom(silent, "CLIPBOARD", False), window, CurrentTime);
  // Requests on two connections have no fixed order, so the server must have handled the claim
  // before the program asks.
  XSync(silent, False);
  // A wait that did not end at the answer's timeout would hold the case
  // until the case watchdog ends it.
  clip_answer_timeout_ms = 200;
  EXPECT_EQ(clip_content_type(), CLIP_NONE);
  EXPECT_EQ(clip_held.kind, CLIP_NONE);
  EXPECT_EQ(clip_held.length, 0);
  XCloseDisplay(silent);
}

TEST_F(ClipX, ReceivedValuePropertyHoldsWhatItCounts) {
  // A 32-bit property of three values for a pixmap request: only the
  // first is kept, and the length says so.
  const Window window = clip_window();
  // Xlib takes 32-bit property data as an array of long, even where a long has 64 bits, so a
  // uint32_t array would be misread.
  const long values[3] = {0x1234, 0x5678, 0x9abc};
  XChangeProperty(display_, window, XA_PIXMAP, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(values), 3);
  XSync(display_, False);
  // The notification is built by hand and passed straight to clip_receive, with the property
  // already on the window as an answering owner would leave it.
  XSelectionEvent notify{};
  notify.type = SelectionNotify;
  notify.display = display_;
  notify.requestor = window;
  notify.target = XA_PIXMAP;
  notify.property = XA_PIXMAP;
  clip_receive(&notify);
  EXPECT_EQ(clip_held.kind, CLIP_PIXMAP);
  // One 32-bit id is 4 bytes, although the property held 12.
  ASSERT_EQ(clip_held.length, 4);
  uint32_t id = 0;
  std::memcpy(&id, clip_held.bytes, 4);
  EXPECT_EQ(id, 0x1234u);
}

TEST_F(ClipX, PastedPixmapKeepsItsColours) {
  const int screen = DefaultScreen(display_);
  // The pixmap below is created 24 deep and drawn with pixel values for the screen's visual, so
  // the screen has to match.
  ASSERT_EQ(DefaultDepth(display_, screen), 24);
  VisualChannels channels{};
  ASSERT_EQ(visual_channels(&channels), 1);
  const Pixmap pixmap = XCreatePixmap(display_, DefaultRootWindow(display_), 4, 3, 24);
  GC gc = XCreateGC(display_, pixmap, 0, nullptr);
  XSetForeground(display_, gc, visual_rgb_to_pixel(&channels, 0x12, 0x34, 0x56));
  XFillRectangle(display_, pixmap, gc, 0, 0, 4, 3);
  XSetForeground(display_, gc, visual_rgb_to_pixel(&channels, 0xc0, 0x80, 0x40));
  // Covers columns 2 to 3 and rows 1 to 2, so (0, 0) keeps the first colour and (3, 2) has the
  // second.
  XFillRectangle(display_, pixmap, gc, 2, 1, 2, 2);
  XFreeGC(display_, gc);
  const uint32_t id = static_cast<uint32_t>(pixmap);
  // Holds the id in the same 4-byte form in which a received one is kept, so no other client is
  // needed.
  ASSERT_TRUE(clip_hold_bytes(reinterpret_cast<const char *>(&id), 4, CLIP_PIXMAP));
  PictRecord *picture = nullptr;
  int32_t size[2] = {0, 0};
  ASSERT_EQ(clip_get_picture(&picture, CLIP_PIXMAP, size), 1);
  EXPECT_EQ(size[0], 3);
  EXPECT_EQ(size[1], 4);
  const PictElement *element = pict_find_kind(picture, PICT_KIND_BITMAP);
  ASSERT_NE(element, nullptr);
  const auto *image = static_cast<const ImageRecord *>(element->data);
  auto rgb_at = [&](int x, int y) {
    // Pixels are palette indexes stored row by row: (3, 2) in a width of 4 is index 11. Palette
    // entries take four bytes, of which the first three are red, green and blue.
    const uint8_t *entry = image->palette + 4 * image->pixels[y * image->width + x];
    return uint32_t(entry[0]) << 16 | uint32_t(entry[1]) << 8 | entry[2];
  };
  EXPECT_EQ(rgb_at(0, 0), 0x123456u);
  EXPECT_EQ(rgb_at(3, 2), 0xc08040u);
  // Twelve pixels share two palette entries, so equal colours are merged.
  EXPECT_EQ(image->color_count, 2);
  pict_free(picture);
  mem_free_and_null(&picture);
  XFreePixmap(display_, pixmap);
}

TEST_F(ClipX, PutPictureOffersItsPixmap) {
  ImageRecord *image = image_record_new(2, 2, 1);
  ASSERT_NE(image, nullptr);
  // Entry 0 is red and entry 1 is blue, each with an unused fourth byte.
  const uint8_t palette[8] = {0xff, 0, 0, 0, 0, 0, 0xff, 0};
  std::memcpy(image->palette, palette, sizeof palette);
  image->pixels[1] = 1;
  PictRecord picture{};
  img_attach(&picture, img_bitmap_element(image), 2, 1, 0);
  ASSERT_EQ(clip_put_picture(&picture, CLIP_PIXMAP), 1);
  // Released before anything is read back, so the offer must not depend on the caller's picture.
  // The record is on the stack, so only its contents are freed.
  pict_free(&picture);
  EXPECT_EQ(read_clipboard("TARGETS"),
            "LENGTH\n_ADOBE_EPS\n_ADOBE_EPSI\nPIXMAP\nTIMESTAMP\nTARGETS\n");
  // Read back through the same path a paste takes.
  PictRecord *back = nullptr;
  ASSERT_EQ(clip_get_picture(&back, CLIP_PIXMAP, nullptr), 1);
  const auto *copy = static_cast<const ImageRecord *>(pict_find_kind(back, PICT_KIND_BITMAP)->data);
  // Colours are looked up through the copy's own palette, because its entries may be numbered
  // differently: red is byte 0 of an entry, blue is byte 2.
  EXPECT_EQ(copy->palette[4 * copy->pixels[0]], 0xff);
  EXPECT_EQ(copy->palette[4 * copy->pixels[1] + 2], 0xff);
  pict_free(back);
  mem_free_and_null(&back);
}

}  // namespace
