/*
 * Writes the PostScript text that surrounds the pages: header comments, a dictionary of short
 * procedures and the trailer. The header comes first; ps_write_prolog then opens the dictionary
 * that ps_write_trailer ends, so the pages between them can use the short names. The procedures
 * are kept as string pieces, with grey and colour variants for shadowed text and pattern fills,
 * and a piece may end in the middle of a procedure, so their order matters.
 * ps_header_drop_eps_claim writes nothing: it edits header text that its caller already holds.
 */
#include "print/ps_prolog.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <initializer_list>

#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "print/ps_output.h"

namespace {

// The fill patterns, eight rows of eight pixels each, top row first.
constexpr uint8_t kPatterns[39][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF},
    {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF},
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},
    {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
    {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D},
    {0x80, 0x10, 0x02, 0x20, 0x01, 0x08, 0x40, 0x04},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},
    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x80, 0x40, 0x20, 0x00, 0x02, 0x04, 0x08, 0x00},
    {0x82, 0x44, 0x39, 0x44, 0x82, 0x01, 0x01, 0x01},
    {0xF8, 0x74, 0x22, 0x47, 0x8F, 0x17, 0x22, 0x71},
    {0x55, 0xA0, 0x40, 0x40, 0x55, 0x0A, 0x04, 0x04},
    {0x20, 0x50, 0x88, 0x88, 0x88, 0x88, 0x05, 0x02},
    {0xBF, 0x00, 0xBF, 0xBF, 0xB0, 0xB0, 0xB0, 0xB0},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
    {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00},
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xAA, 0x00, 0x80, 0x00, 0x88, 0x00, 0x80, 0x00},
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
    {0x08, 0x1C, 0x22, 0xC1, 0x80, 0x01, 0x02, 0x04},
    {0x88, 0x14, 0x22, 0x41, 0x88, 0x00, 0xAA, 0x00},
    {0x40, 0xA0, 0x00, 0x00, 0x04, 0x0A, 0x00, 0x00},
    {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01},
    {0x80, 0x80, 0x41, 0x3E, 0x08, 0x08, 0x14, 0xE3},
    {0x10, 0x20, 0x54, 0xAA, 0xFF, 0x02, 0x04, 0x08},
    {0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8},
    {0x00, 0x08, 0x14, 0x2A, 0x55, 0x2A, 0x14, 0x08},
};

// Operator aliases, in prolog order with the procedures between them.
struct Alias {
  const char *name, *op;
};

void alias(const char *name, const char *op) {
  ps_out_reserve(255);
  ps_out("/%s /%s load def\n", name, op);
}

void aliases(std::initializer_list<Alias> list) {
  for (const Alias &a : list) alias(a.name, a.op);
}

// The text goes in as an argument, so its percent signs come out as they are; in a ps_out format
// they have to be doubled.
void line(const char *text) {
  ps_out_reserve(255);
  ps_out("%s", text);
}

void write_user() {
  const passwd *entry = nullptr;
  // getlogin gives null without a login terminal, and a name may lack a password entry; both cases
  // fall back to the real user id.
  if (const char *login = getlogin()) entry = getpwnam(login);
  if (entry == nullptr) entry = getpwuid(getuid());
  if (entry == nullptr) return;
  ps_out_reserve(255);
  ps_out("%%%%For: %s (%s)\n", entry->pw_gecos, entry->pw_name);
}

constexpr char kVersionLine[] = "%!PS-Adobe-3.0";
constexpr char kEpsClaim[] = " EPSF-3.0";

void write_header(const Rect &box) {
  line(kVersionLine);
  line(kEpsClaim);
  line("\n");
  ps_out_reserve(255);
  ps_out("%%%%Creator: Talmoran Version %p\n", product_strings.version_text);
  const time_t now = time(nullptr);
  char stamp[64] = "";
  ctime_r(&now, stamp);
  ps_out("%%%%CreationDate: %s", stamp);
  write_user();
  ps_out_reserve(255);
  ps_out("%%%%BoundingBox: %d %d %d %d\n", box.left, box.top, box.right, box.bottom);
  // The pages' drawings are read through level 2 filters.
  line("%%LanguageLevel: 2\n%%Pages: (atend)\n%%EndComments\n\n");
}

void write_reencoding() {
  // Without an encoding text, RE copies the font under a new name and keeps its encoding. Both
  // variants take the base name, then the new name, and skip FID, which definefont supplies for
  // the new font.
  if (PostScriptEncodingTextLength == 0) {
    line(
        "/redict 5 dict def\n/RE { \tredict begin\n\t/nfn exch def /bfn exch def /bfd bfn "
        "findfont def /nf\n\tbfd maxlength dict def\n\n\tbfd {\n\t\texch dup /FID ne\n\t\t\t{ "
        "exch nf 3 1 roll put }\n\t\t\t{ pop pop }\n\t\tifelse\n\t} forall\n\n\tnf /FontName nfn "
        "put\n\tnfn nf definefont\n\tpop end\n} bind def\n");
    return;
  }
  // The array stays on the stack while the encoding text runs, and the pop after it takes it off,
  // so the text must leave the stack as it found it. The RE below gives this encoding to copies of
  // fonts other than Symbol.
  line("/ISOEncoding StandardEncoding dup length array copy def\nISOEncoding\n");
  ps_out_bytes(PostScriptEncodingText, PostScriptEncodingTextLength);
  line("pop\n");
  line(
      "/RE { /nfn exch def /bfn exch def /bfd bfn findfont def\n/nfd bfd maxlength dict "
      "def\nnfd begin\n bfd { 1 index /FID ne { def } { pop pop } ifelse } forall\n bfn "
      "(Symbol) ne { /Encoding ISOEncoding def } if\n currentdict\nend\nnfn exch definefont "
      "pop } bind def\n");
}

// The SD pieces break off inside braces and even between operands and their operator, so they work
// only in the order write_colour_block gives them. The shadow is shown first, sof to the right in
// grey 0.333; the text then moves back by sof plus its own width, which returns it to the starting
// x.
constexpr const char *kShadowHead =
    "/SD { /stl exch def /hud exch def /sz exch def /udof exch def /sof exch def /uw exch def "
    "/str exch def /len str stringwidth pop def\n";
constexpr const char *kShadowGreyStart =
    "/graylevel currentgray def 0.333 SG GS sof 0 RM str SH hud 1 eq { GS str stringwidth pop "
    "neg 0 RM stl 2 eq { uw LW sof udof RM len 0\n";
constexpr const char *kShadowColourStart =
    "currentrgbcolor /blue exch def /green exch def /red exch def 0.333 SG GS sof 0 RM str SH "
    "hud 1 eq { GS str stringwidth pop neg 0 RM stl 2 eq { uw LW sof udof RM len 0\n";
constexpr const char *kShadowMiddle =
    "RL } if stl 6 eq { sz 72 div LW /off uw 2 div def /yoff udof off sub def sof yoff RM len 0 "
    "RL GS SK GR len neg uw RM len 0 RL } if\n";
constexpr const char *kShadowGreyBack =
    "SK GR } if graylevel SG str stringwidth pop /x exch def /xoff sof x add def /yoff sof neg "
    "def xoff neg yoff RM str SH\n";
constexpr const char *kShadowColourBack =
    "SK GR } if red green blue SC str stringwidth pop /x exch def /xoff sof x add def /yoff sof "
    "neg def xoff neg yoff RM str SH\n";
constexpr const char *kShadowTail =
    "hud 1 eq { GS str stringwidth pop neg 0 RM stl 2 eq { uw LW 0 udof RM len 0 RL } if stl 6 "
    "eq { sz 72 div LW /off uw 2 div def /yoff udof\n"
    "off sub def 0 yoff RM len 0 RL GS SK GR len neg uw RM len 0 RL } if SK GR } if GR str "
    "stringwidth pop sof RM } bind def\n";
// The two numbers are filled in by ps_out; the fill pieces after the heads go out through line()
// and hold no formats. At 300 dots per inch the scale is 300 / 72, about 4.167, so one pattern
// pixel spans that many units.
constexpr const char *kFillGreyHead =
    "/GF { /cliptype exch def /pndex exch def /bg exch def /fg exch def GS %.3z %.3z SL pathbbox "
    "\n";
constexpr const char *kFillColourHead =
    "/CF { /cliptype exch def /pndex exch def /bgb exch def /bgg exch def /bgr exch def /fgb "
    "exch def /fgg exch def /fgr exch def GS %.3z %.3z SL pathbbox \n";
// Moves the tile origin down to a multiple of 8, so that neighbouring fills share one pattern
// grid. With llx 21 and urx 100, xoff is 5, ix is 16 and width is 100 - 21 + 1 + 5 = 85, covered
// by tiles at 0 and 64.
constexpr const char *kFillBox =
    "/ury exch cvi def /urx exch cvi def /lly exch cvi def /llx exch cvi def /yoff lly 8 mod def "
    "/xoff llx 8 mod def /iy lly yoff sub def /ix llx xoff sub def /width urx llx sub 1 add xoff "
    "add def\n";
// cliptype names a clip operator, which is run here. Clipping keeps the path, so FL can still lay
// the background under the tiles. The closing 0 64 are the start and step of the loop whose limit
// and body kFillTail supplies.
constexpr const char *kFillGreyBody =
    " /height ury lly sub 1 add yoff add def /pdata pats pndex get def /imatrix [1 0 0 1 0 0] def "
    "/NullProc {} bind def cliptype cvx exec bg SG FL fg SG ix iy TR 0 64\n";
constexpr const char *kFillColourBody =
    " /height ury lly sub 1 add yoff add def /pdata pats pndex get def /imatrix [1 0 0 1 0 0] def "
    "/NullProc {} bind def cliptype cvx exec bgr bgg bgb SC FL fgr fgg fgb SC ix iy TR 0 64\n";
constexpr const char *kFillTail =
    "height { /yoff exch def 0 64 width { /xoff exch def GS xoff yoff TR 64 64 true imatrix pdata "
    "NullProc imagemask GR } for } for GR } bind def\n";

void write_colour_block(double scale, int colour) {
  if (colour) line("/SC /setrgbcolor load def\n");
  line(kShadowHead);
  line(colour ? kShadowColourStart : kShadowGreyStart);
  line(kShadowMiddle);
  line(colour ? kShadowColourBack : kShadowGreyBack);
  line(kShadowTail);
  ps_out_reserve(255);
  ps_out(colour ? kFillColourHead : kFillGreyHead, scale, scale);
  line(kFillBox);
  line(colour ? kFillColourBody : kFillGreyBody);
  line(kFillTail);
}

void write_patterns() {
  // The 39 here and the 38 below must follow the size of kPatterns, or the PostScript array is
  // closed too early or not at all.
  for (int k = 0; k < 39; k++) {
    ps_out_reserve(255);
    ps_out("%s<", k == 0 ? "/pats [" : "");
    // Each row byte is written eight times, so 0xAA becomes sixteen hex digits, a row 64 pixels
    // wide. The string's 64 bytes make eight rows, and imagemask reads it eight times over to fill
    // a tile 64 high.
    for (int row = 0; row < 8; row++)
      for (int i = 0; i < 8; i++) ps_out("%02X", kPatterns[k][row]);
    ps_out(">%s\n", k == 38 ? " ] def" : "");
  }
}

void write_procedures(double scale, int colour) {
  aliases({{"AC", "arc"},
           {"AN", "arcn"},
           {"AT", "arcto"},
           {"CL", "clip"},
           {"CN", "concat"},
           {"CP", "closepath"}});
  line(
      "/CR { /y2 exch def /x2 exch def /y1 exch def /x1 exch def NP x1 y1 MT x2 y1 LT x2 y2 LT "
      "x1 y2 LT CP CL NP } bind def\n");
  line(
      "/DL { /y2 exch def /x2 exch def /y1 exch def /x1 exch def NP x1 y1 MT x2 y2 LT SP } bind "
      "def\n");
  line(
      "/DR { /y2 exch def /x2 exch def /y1 exch def /x1 exch def NP x1 y1 MT x2 y1 LT x2 y2 LT "
      "x1 y2 LT CP } bind def\n");
  aliases({{"EC", "eoclip"},
           {"EF", "eofill"},
           {"FL", "fill"},
           {"GS", "gsave"},
           {"GR", "grestore"},
           {"LT", "lineto"},
           {"LW", "setlinewidth"}});
  line(
      "/MOF { /uid exch def /sw exch def /nfn exch def /bfn exch def /bfd bfn findfont def "
      "/nent bfd maxlength 1 add def bfd\n");
  line(
      "/UniqueID known not { /nent nent 1 add def } if /ofd nent dict def bfd { exch dup /FID "
      "ne { exch ofd 3 1 roll put } { pop pop } ifelse } forall\n");
  line(
      "ofd /FontName nfn put ofd /PaintType get 0 eq { ofd /PaintType 2 put } if ofd "
      "/StrokeWidth sw put ofd /UniqueID uid put nfn ofd definefont pop } bind def\n");
  // LZ runs the compressed drawing that follows it in the document.
  line("/LZ { currentfile /ASCII85Decode filter /LZWDecode filter cvx exec } bind def\n");
  aliases({{"MT", "moveto"}, {"NP", "newpath"}});
  write_reencoding();
  line("/RF { DR FL } bind def\n");
  // HR fills a rectangle as RF and keeps its left, right, top and height:
  // `top H` fills another at that top, HN one as far below the last as
  // that one was below the one before.
  line("/HF { hx1 ht hx2 ht hh add RF } bind def\n");
  line(
      "/HR { 4 copy 2 index sub /hh exch def /hx2 exch def /ht exch def /hx1 exch def RF } bind "
      "def\n");
  // After `10 100 50 108 HR`, hh is 8; `112 H` sets hd to 12 and fills from 112 to 120, and HN
  // then fills from 124 to 132.
  line("/H { dup ht sub /hd exch def /ht exch def HF } bind def\n");
  line("/HN { /ht ht hd add def HF } bind def\n");
  aliases({{"RL", "rlineto"}, {"RM", "rmoveto"}, {"RO", "rotate"}});
  // The negated vertical scale keeps glyphs upright on a page whose y axis points down.
  line(
      "/SF { /s exch def /f exch def f findfont [s 0 0 s neg 0 0 ] makefont setfont } bind "
      "def\n");
  aliases(
      {{"SG", "setgray"}, {"SH", "show"}, {"SL", "scale"}, {"SK", "stroke"}, {"SP", "strokepath"}});
  write_colour_block(scale, colour);
  line(
      "/ST { /stl exch def /hud exch def /sz exch def /udof exch def /uw exch def /str exch def "
      "/len str stringwidth pop def hud 1 eq { GS stl 0 eq { uw LW 0 udof RM len 0 RL } if stl\n");
  // Draws two lines sz / 72 thick, centred on udof and uw apart: with udof 5 and uw 2 they lie at
  // 4 and 6.
  line(
      "4 eq { sz 72 div LW /off uw 2 div def /yoff udof off sub def 0 yoff RM len 0 RL GS SK GR "
      "len neg uw RM len 0 RL } if SK GR } if str SH } bind def\n");
  alias("TR", "translate");
  // `strings y R` shows the strings on line y, the last at the first x of
  // xs, which lists them from the right; RN shows them on the line as far
  // below the last as that one was below the one before. RX and RNX make
  // the array before them the xs first. The strings of one run share
  // their colour and font: the order they paint in changes no pixel.
  line("/ty 0 def /RS { xs { ty MT SH } forall } bind def\n");
  // With xs [50 20], `(a) (b) 700 R` shows b at 50 and a at 20. The stack must hold one string for
  // each x.
  line("/R { dup ty sub /td exch def /ty exch def RS } bind def\n");
  line("/RN { /ty ty td add def RS } bind def\n");
  line("/RX { exch /xs exch def R } bind def\n/RNX { /xs exch def RN } bind def\n");
  write_patterns();
  // The count includes the name /opcnt just pushed, hence the 1 sub. showpage becomes an empty
  // procedure, so that an embedded document does not eject the page; the restore in EEPSF undoes
  // this.
  line(
      "/BEPSF { /IS save def /dcnt countdictstack def /opcnt count 1 sub def userdict begin "
      "/showpage {} def 0 setgray 0 setlinecap 1 setlinewidth 0 setlinejoin 10 setmiterlimit [] "
      "0 setdash newpath } bind def\n");
  // Leftover operands and dictionaries go first, because restore fails while the stacks hold
  // composite objects newer than the save.
  line(
      "/EEPSF { count opcnt sub {pop} repeat countdictstack dcnt sub {end} repeat IS restore } "
      "bind def\n");
}

}  // namespace

void ps_write_header(const Rect &box) { write_header(box); }

void ps_header_drop_eps_claim(char *text, int32_t *length) {
  const int32_t at = sizeof kVersionLine - 1;
  const int32_t claim = sizeof kEpsClaim - 1;
  if (text == nullptr || *length < at + claim ||
      std::memcmp(text + at, kEpsClaim, static_cast<size_t>(claim)) != 0) {
    return;
  }
  // The two ranges overlap, which memmove allows. A second call changes nothing, since the claim
  // no longer follows the version.
  std::memmove(text + at, text + at + claim, static_cast<size_t>(*length - at - claim));
  *length -= claim;
  text[*length] = '\0';
}

void ps_write_prolog(double scale, int colour) {
  line("\n%%Create Dictionary\n100 dict begin\n\n%%BeginProlog\n");
  write_procedures(scale, colour);
  line("%%EndProlog\n");
}

void ps_write_trailer(int pages) {
  // Ends the dictionary that ps_write_prolog began; the page count below is the one the header put
  // off with (atend).
  line("\n%%Pop Dictionary\nend\n\n%%Trailer\n");
  ps_out_reserve(255);
  ps_out("%%%%Pages: %d\n", pages);
}
