// Rendering entry points and the charstring interpreter: decrypts and runs
// a glyph's charstring, feeds its stems to the hints and its path, through
// the transform, to the output mode.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "foundation/memory.h"
#include "graphics/type1/fnt.h"
#include "graphics/type1/type1.h"

namespace {

// Cipher state at the start of every charstring and every subroutine; open_reader sets it afresh
// for each.
constexpr uint16_t kCharstringKey = 4330;
constexpr int kMaxOperands = 20;
constexpr int kMaxCalls = 10;
constexpr int kMaxOtherArgs = 28;
constexpr int kFlexPoints = 7;
// Bounds the loop in type1_make_char: if scan_end still asks for another pass after this many, the
// glyph fails.
constexpr int kMaxPasses = 1024;

// Bit 2 marks a component. A component differs from kFirstPass even while the first pass is
// running, so begin_char does not start the glyph a second time for it.
enum PassFlags { kFirstPass = 0, kLaterPass = 1, kComponent = 3 };

// Shared by the entry points and the interpreter. The font is borrowed, not owned. `ready` is true
// only after type1_set_transform has succeeded completely.
struct Engine {
  Type1Font *font;
  bool ready;
  int passes;
} engine;

// Every operand in font units and as sixteenths: a quotient keeps its
// fraction for a later div, the path takes the sixteenths.
struct Operand {
  double value;
  int32_t fixed;  // value times 16
};

// A position in encrypted data with its cipher state. The two belong together, so call_subr saves
// the whole reader and "return" puts it back.
struct Reader {
  const uint8_t *data;
  int length, pos;
  uint16_t cipher;
};

struct CharPoint {
  int32_t x, y;
};

// One run of a charstring: its stacks, current point and flex state.
struct Machine {
  Operand stack[kMaxOperands];
  int depth;
  Reader calls[kMaxCalls];
  int call_depth;
  // Stands in for the PostScript stack: call_other fills it, pop_other and flex_end take from its
  // end.
  int32_t others[kMaxOtherArgs];
  int other_count;
  bool flexing;
  CharPoint flex[kFlexPoints];
  int flex_count;
  // Both in sixteenths of a font unit. Stem operands are relative to sb, the side bearing point,
  // while path operands are relative to at.
  CharPoint at, sb;
  Reader reader;
  int pass_flags;
};

int next_plain(Reader *r, uint8_t *plain) {
  if (r->pos >= r->length) return 0;
  uint8_t c = r->data[r->pos++];
  *plain = static_cast<uint8_t>(c ^ (r->cipher >> 8));
  // The next state depends on the encrypted byte, so bytes must be read in order, none left out.
  // The product can reach about 3.48e9, beyond int but within unsigned, hence the u suffixes.
  r->cipher = static_cast<uint16_t>((c + r->cipher) * 52845u + 22719u);
  return 1;
}

// A reader past the lenIV leading bytes; 0 when the data is shorter.
int open_reader(Reader *r, const uint8_t *data, int length) {
  *r = {data, length, 0, kCharstringKey};
  uint8_t skipped = 0;
  // The leading bytes are decrypted rather than jumped over, because each of them feeds the cipher
  // state.
  for (int i = 0; i < engine.font->len_iv; i++)
    if (!next_plain(r, &skipped)) return 0;
  return 1;
}

// The number starting with byte b (32 to 255), in font units.
int read_number(Reader *r, uint8_t b, int32_t *value) {
  uint8_t w = 0;
  // One byte covers -107 (b = 32) to 107 (b = 246).
  if (b <= 246) return *value = b - 139, 1;
  if (b == 255) {
    uint32_t v = 0;
    // Four bytes, highest first, read as a signed number: FF FF FF FE gives -2.
    for (int i = 0; i < 4; i++) {
      if (!next_plain(r, &w)) return 0;
      v = v << 8 | w;
    }
    return *value = static_cast<int32_t>(v), 1;
  }
  // Two bytes cover 108 to 1131 and -108 to -1131. For instance 248 then 10 gives 256 + 10 + 108 =
  // 374, and 251 then 0 gives -108.
  if (!next_plain(r, &w)) return 0;
  *value = b <= 250 ? (b - 247) * 256 + w + 108 : -(b - 251) * 256 - w - 108;
  return 1;
}

int push(Machine *m, double value, int32_t fixed) {
  if (m->depth == kMaxOperands) return 0;
  m->stack[m->depth++] = {value, fixed};
  return 1;
}

// Operands count from the bottom of the stack. A missing one reads as 0, so an operator with too
// few operands still runs.
int32_t arg(const Machine *m, int i) { return i < m->depth ? m->stack[i].fixed : 0; }

// Finds the first name not below the wanted one, then checks it for equality. Among equal names
// that is the lowest file index. The font's by_name must be built, and `name` must not be null.
const Type1CharString *find_charstring(const Type1Font *f, const char *name) {
  int low = 0, high = f->charstring_count;
  while (low < high) {
    int mid = (low + high) / 2;
    if (strcmp(f->charstrings[f->by_name[mid]].name, name) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  if (low < f->charstring_count && strcmp(f->charstrings[f->by_name[low]].name, name) == 0)
    return &f->charstrings[f->by_name[low]];
  return nullptr;
}

// The scanner calls of a glyph's first pass, its device path: the passes
// after it (one a band of a glyph too tall for the table of crossings)
// replay them instead of running the charstring and its hints again.
enum PathOp : uint8_t { kMove, kLine, kCurve, kClose, kComponentEnd, kNextComponent };

// Points are kept in subpixels, after hints and transform. Moves and lines use one, curves three,
// the other steps none.
struct PathStep {
  PathOp op;
  ScanPoint points[3];
};

struct GlyphPath {
  PathStep *steps;  // owned
  // Only count goes back to 0 between glyphs; the block is reused until type1_forget_font frees
  // it.
  int count, capacity;
  bool recording;
  bool lost;  // memory ran short: later passes run the charstring
} glyph_path;

void keep_step(PathOp op, const ScanPoint *points, int n) {
  GlyphPath &g = glyph_path;
  // Scanning goes on when nothing is recorded. After a loss the list is incomplete, and
  // type1_make_char no longer replays it.
  if (!g.recording || g.lost) return;
  if (g.count == g.capacity) {
    // Grows by doubling: 256, 512, 1024 steps.
    const int capacity = g.capacity == 0 ? 256 : g.capacity * 2;
    auto *steps = static_cast<PathStep *>(mem_alloc_zero_quiet(sizeof(PathStep) * capacity));
    if (steps == nullptr) {
      g.lost = true;
      return;
    }
    if (g.count > 0) std::memcpy(steps, g.steps, sizeof(PathStep) * g.count);
    mem_free_and_null(&g.steps);
    g.steps = steps;
    g.capacity = capacity;
  }
  PathStep &step = g.steps[g.count++];
  step.op = op;
  for (int i = 0; i < n; i++) step.points[i] = points[i];
}

// This and the five functions after it record a call and then pass it on. The interpreter must
// send its path through them: a direct scan call would be missing from later passes.
void to_move(ScanPoint p) {
  keep_step(kMove, &p, 1);
  scan_move(p);
}
void to_line(ScanPoint p) {
  keep_step(kLine, &p, 1);
  scan_line(p);
}
void to_curve(const ScanPoint points[3]) {
  keep_step(kCurve, points, 3);
  scan_curve(points);
}
void to_close() {
  keep_step(kClose, nullptr, 0);
  scan_close();
}
void to_component_end() {
  keep_step(kComponentEnd, nullptr, 0);
  scan_component_end();
}
void to_next_component() {
  keep_step(kNextComponent, nullptr, 0);
  scan_next_component();
}

// Calls the scanner directly, so nothing is recorded again. The passes match because the steps are
// the same calls in the same order.
void replay_path() {
  for (int i = 0; i < glyph_path.count; i++) {
    const PathStep &step = glyph_path.steps[i];
    switch (step.op) {
      case kMove:
        scan_move(step.points[0]);
        break;
      case kLine:
        scan_line(step.points[0]);
        break;
      case kCurve:
        scan_curve(step.points);
        break;
      case kClose:
        scan_close();
        break;
      case kComponentEnd:
        scan_component_end();
        break;
      case kNextComponent:
        scan_next_component();
        break;
    }
  }
}

// Uses the hints in force at the time of the call, so stems must be declared before the points
// they are to move. `a` is a copy, and the character-space point stays as it was.
ScanPoint device_point(CharPoint a) {
  trans_point(&a.x, &a.y);
  return scan_subpixel(a.x, a.y);
}

void path_move(Machine *m) {
  // During a flex the moves only shift the current point, which other-subroutine 2 then stores;
  // the scanner must not see them as new contours.
  if (!m->flexing) to_move(device_point(m->at));
}

void path_line(Machine *m) { to_line(device_point(m->at)); }

void path_curve(CharPoint a, CharPoint b, CharPoint c) {
  const ScanPoint points[3] = {device_point(a), device_point(b), device_point(c)};
  to_curve(points);
}

void relative_curve(Machine *m, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3,
                    int32_t dy3) {
  CharPoint a{m->at.x + dx1, m->at.y + dy1};
  CharPoint b{a.x + dx2, a.y + dy2};
  CharPoint c{b.x + dx3, b.y + dy3};
  path_curve(a, b, c);
  m->at = c;
}

// The glyph begins (first pass), a component begins, or nothing.
int begin_char(const Machine *m, CharPoint advance) {
  // The advance is a distance, so the transformed origin is subtracted to take out any offset of
  // the transform.
  CharPoint origin{0, 0};
  trans_point(&origin.x, &origin.y);
  trans_point(&advance.x, &advance.y);
  int k = scan_shift();
  // Half a subpixel, to round instead of cutting off. With k = 3, a difference of 13 gives (13 +
  // 4) >> 3 = 2.
  int64_t h = k > 0 ? int64_t{1} << (k - 1) : 0;
  ScanPoint a{static_cast<int32_t>((advance.x + h - origin.x) >> k),
              static_cast<int32_t>((advance.y + h - origin.y) >> k)};
  // scan_begin is called once a glyph and is not recorded. A later run of the charstring goes past
  // it and only announces its components.
  if (m->pass_flags == kFirstPass) return scan_begin(a);
  if (m->pass_flags & 2) to_next_component();
  return 1;
}

// Flex end: one line when shallower than fd hundredths of a pixel, else
// both curves, squared when less than 1.5 pixels deep.
int flex_end(Machine *m) {
  if (m->other_count < 1 || m->flex_count != kFlexPoints) return 0;
  // fd was pushed last and comes off first. The end point's x and y remain for the two pops that
  // usually follow.
  int64_t fd = m->others[--m->other_count];
  CharPoint *p = m->flex;
  CharPoint ref = p[0], join = p[3];
  trans_point(&ref.x, &ref.y);
  trans_point(&join.x, &join.y);
  int64_t distance = llabs(int64_t{ref.x} - join.x) + llabs(int64_t{ref.y} - join.y);
  int s = trans_precision();
  // fd is still in sixteenths, which cancels the factor 16 in the device unit. With s = 10 the
  // unit is 10, and fd = 50 is held as 800: the limit is 8000 of the 16384 units in a pixel.
  auto unit = static_cast<int64_t>(ldexp(1.0, s) * 0.01);
  m->flexing = false;
  if (distance < fd * unit) {
    m->at = p[6];
    path_line(m);
    return 1;
  }
  // A pixel is 2^(s+4) device units, so 3 * 2^(s+3) is one and a half pixels.
  if (distance < (int64_t{3} << (s + 3))) {
    bool level = p[6].y == p[0].y;
    for (int i : {1, 2, 4, 5})
      if (level)
        p[i].y = p[3].y;
      else
        p[i].x = p[3].x;
    if (level)
      p[1].x = p[0].x, p[5].x = p[6].x;
    else
      p[1].y = p[0].y, p[5].y = p[6].y;
  }
  path_curve(p[1], p[2], p[3]);
  path_curve(p[4], p[5], p[6]);
  m->at = p[6];
  return 1;
}

// callothersubr: n values go to the PostScript stack, the nearest to the
// top first; then other-subroutine k.
int call_other(Machine *m) {
  if (m->depth < 2) return 0;
  int k = m->stack[m->depth - 1].fixed / 16, n = m->stack[m->depth - 2].fixed / 16;
  m->depth -= 2;
  // All checked before anything moves: enough operands left for n, and room for them in others.
  if (n < 0 || n > m->depth || m->other_count + n > kMaxOtherArgs) return 0;
  // For "fd x y 3 0 callothersubr" this stores y, x, fd, so that fd is the first to come off
  // again.
  for (int i = 0; i < n; i++) m->others[m->other_count++] = m->stack[--m->depth].fixed;
  switch (k) {
    case 0:
      return flex_end(m);
    // A flex is other-subroutine 1, then seven moves each followed by 2, then 0. An eighth point
    // fails the glyph.
    case 1:
      m->flex_count = 0;
      m->flexing = true;
      return 1;
    case 2:
      if (m->flex_count == kFlexPoints) return 0;
      m->flex[m->flex_count++] = m->at;
      return 1;
    // Hint replacement: the old stems go, and the subroutine called next declares new ones. Its
    // number stays in others, where "pop" fetches it for callsubr.
    case 3:
      trans_clear_hints();
      return 1;
    default:
      return 1;
  }
}

int call_subr(Machine *m) {
  if (m->depth < 1 || m->call_depth == kMaxCalls) return 0;
  int n = m->stack[--m->depth].fixed / 16;
  const Type1Font *f = engine.font;
  // An index inside the table may still have no data, when the font never defined it.
  if (n < 0 || n >= f->subr_count || f->subrs[n].data == nullptr) return 0;
  // The reader must be saved before open_reader overwrites it. The operand stack is left alone, so
  // a subroutine sees its caller's operands.
  m->calls[m->call_depth++] = m->reader;
  return open_reader(&m->reader, f->subrs[n].data, f->subrs[n].length);
}

int divide(Machine *m) {
  if (m->depth < 2 || m->stack[m->depth - 1].value == 0) return 0;
  const double quotient = m->stack[m->depth - 2].value / m->stack[m->depth - 1].value;
  // Keeps the cast to int32_t below in range; in this negated form the test refuses NaN as well.
  // Dividing 1 by 3 keeps 0.333... as value and 5 as sixteenths.
  if (!(fabs(16 * quotient) < 2147483647.0)) return 0;
  m->depth -= 2;
  return push(m, quotient, static_cast<int32_t>(16 * quotient));
}

// pop: the last value of the PostScript stack (held as sixteenths).
int pop_other(Machine *m) {
  if (m->other_count == 0) return 0;
  const int32_t fixed = m->others[--m->other_count];
  return push(m, fixed / 16.0, fixed);
}

// Declared ahead because seac runs other charstrings, and run reaches seac through its operators.
int run(const uint8_t *data, int length, int pass_flags, CharPoint start);

// Accented character: the base and the accent as components; 1, or 0
// when either has no charstring or fails.
int seac(Machine *m) {
  int32_t asb = arg(m, 0), adx = arg(m, 1), ady = arg(m, 2);
  int base = arg(m, 3) / 16, accent = arg(m, 4) / 16;
  const Type1Font *f = engine.font;
  // A component may not be an accented character itself, which limits the nesting of run to one
  // level.
  if (m->pass_flags == kComponent || base < 0 || base > 255 || accent < 0 || accent > 255) return 0;
  const Type1CharString *b = find_charstring(f, f->encoding[base]);
  const Type1CharString *a = find_charstring(f, f->encoding[accent]);
  if (b == nullptr || a == nullptr) return 0;
  int32_t sbx = m->sb.x;
  if (!run(b->data, b->length, kComponent, {0, 0})) return 0;
  to_component_end();
  // The accent's own hsbw adds its side bearing to this start. With sbx 50, asb 40 and adx 120 it
  // starts at 130, and its side bearing point lands at 170, which is sbx + adx.
  if (!run(a->data, a->length, kComponent, {sbx - asb + adx, ady})) return 0;
  to_component_end();
  return 1;
}

enum Step { kFail, kGoOn, kDone };

Step escape_operator(Machine *m, uint8_t op) {
  int32_t s[6];
  for (int i = 0; i < 6; i++) s[i] = arg(m, i);
  switch (op) {
    case 1:
      trans_vstem3(m->sb.x, s);
      break;
    case 2:
      trans_hstem3(m->sb.y, s);
      break;
    case 6:
      return seac(m) ? kDone : kFail;
    case 7:
      // Added to the current point, not assigned, so that an accent keeps the offset seac started
      // it with.
      m->sb = {m->at.x + s[0], m->at.y + s[1]};
      m->at = m->sb;
      if (!begin_char(m, {s[2], s[3]})) return kFail;
      break;
    case 12:
      // div, callothersubr and pop return here, past the clearing of the stack below, because
      // their results and the operands under them are still needed.
      return divide(m) ? kGoOn : kFail;
    case 16:
      return call_other(m) ? kGoOn : kFail;
    case 17:
      return pop_other(m) ? kGoOn : kFail;
    case 33:
      m->at = {s[0], s[1]};
      break;
    default:
      break;
  }
  m->depth = 0;
  return kGoOn;
}

Step path_operator(Machine *m, uint8_t op) {
  int32_t a0 = arg(m, 0), a1 = arg(m, 1), a2 = arg(m, 2), a3 = arg(m, 3);
  switch (op) {
    case 4:
      m->at.y += a0;
      path_move(m);
      break;
    case 5:
      m->at.x += a0, m->at.y += a1;
      path_line(m);
      break;
    case 6:
      m->at.x += a0;
      path_line(m);
      break;
    case 7:
      m->at.y += a0;
      path_line(m);
      break;
    case 8:
      relative_curve(m, a0, a1, a2, a3, arg(m, 4), arg(m, 5));
      break;
    // Closes the contour without moving the current point; the next move is relative to where the
    // path stopped.
    case 9:
      to_close();
      break;
    case 21:
      m->at.x += a0, m->at.y += a1;
      path_move(m);
      break;
    case 22:
      m->at.x += a0;
      path_move(m);
      break;
    // Starts vertical and ends horizontal, so dx1 and dy3 are left out of the operands; case 31 is
    // the reverse.
    case 30:
      relative_curve(m, 0, a0, a1, a2, a3, 0);
      break;
    case 31:
      relative_curve(m, a0, 0, a1, a2, 0, a3);
      break;
    default:
      break;
  }
  m->depth = 0;
  return kGoOn;
}

Step run_operator(Machine *m, uint8_t op) {
  switch (op) {
    case 1:
      trans_hstem(m->sb.y, arg(m, 0), arg(m, 1));
      break;
    case 3:
      trans_vstem(m->sb.x, arg(m, 0), arg(m, 1));
      break;
    case 10:
      return call_subr(m) ? kGoOn : kFail;
    case 11:
      // "return" outside a subroutine fails the glyph.
      if (m->call_depth == 0) return kFail;
      m->reader = m->calls[--m->call_depth];
      return kGoOn;
    case 12: {
      uint8_t escaped = 0;
      if (!next_plain(&m->reader, &escaped)) return kFail;
      return escape_operator(m, escaped);
    }
    // Sets only the horizontal side bearing: y stays as started, which keeps the vertical offset
    // of an accent.
    case 13:
      m->sb = {m->at.x + arg(m, 0), m->at.y};
      m->at.x += arg(m, 0);
      if (!begin_char(m, {arg(m, 1), 0})) return kFail;
      break;
    case 14:
      to_close();
      return kDone;
    default:
      return path_operator(m, op);
  }
  m->depth = 0;
  return kGoOn;
}

// 1 at endchar or after seac; 0 when the charstring fails.
int run(const uint8_t *data, int length, int pass_flags, CharPoint start) {
  Machine m{};
  m.pass_flags = pass_flags;
  m.at = start;
  // The hints are shared by all runs, so without this an accent would inherit the stems of its
  // base.
  trans_clear_hints();
  if (!open_reader(&m.reader, data, length)) return 0;
  for (;;) {
    uint8_t b = 0;
    if (!next_plain(&m.reader, &b)) return 0;  // ended without endchar or return
    if (b >= 32) {
      int32_t v = 0;
      // The product is taken unsigned, so a number beyond 27 bits wraps instead of overflowing.
      // Its exact value is still there for a div, which brings it back into range.
      if (!read_number(&m.reader, b, &v) ||
          !push(&m, v, static_cast<int32_t>(static_cast<uint32_t>(v) * 16u)))
        return 0;
      continue;
    }
    Step step = run_operator(&m, b);
    if (step != kGoOn) return step == kDone;
  }
}

}  // namespace

int type1_set_transform(int mode, const double matrix[6], Type1Font *font) {
  // Reset first, so that a failure below leaves `ready` false and type1_make_char refuses to run.
  // The font stays set, and widths and encoding can be had without a transform.
  engine = Engine{font, false, 0};
  if (font == nullptr) return 0;
  int code = trans_setup(font, matrix);
  // Needs trans_setup to have succeeded, since box, precision and mirroring all come from the
  // transform.
  if (code == 0) code = scan_setup(mode, trans_font_box(font), trans_precision(), trans_mirrors());
  if (code != 0) return t1glue_error(code), 0;
  engine.ready = true;
  return 1;
}

int type1_make_char(const char *name) {
  engine.passes = 0;
  if (!engine.ready) return 0;
  const Type1CharString *cs = find_charstring(engine.font, name);
  if (cs == nullptr) return t1glue_error(4053), 0;
  GlyphPath &g = glyph_path;
  g.count = 0;
  g.lost = false;
  while (engine.passes < kMaxPasses) {
    const bool first = engine.passes == 0;
    engine.passes++;
    if (first || g.lost) {
      // Only the first pass records. If memory ran short then, each later pass runs the whole
      // charstring again.
      g.recording = first;
      const int ran = run(cs->data, cs->length, first ? kFirstPass : kLaterPass, {0, 0});
      g.recording = false;
      if (!ran) return 0;
    } else {
      replay_path();
    }
    // 0 asks for another pass over the same path.
    if (scan_end()) return 1;
  }
  return 0;
}

// To be called for a font before it is freed, since the engine holds a plain pointer to it. The
// path block goes whichever font is named, and with capacity 0 keep_step starts afresh.
void type1_forget_font(const Type1Font *font) {
  if (engine.font == font) engine = Engine{};
  mem_free_and_null(&glyph_path.steps);
  glyph_path.count = glyph_path.capacity = 0;
}

int type1_last_pass_count() { return engine.passes; }

// The table belongs to the font, and type1_set_encoding may free it.
const char **type1_font_encoding() {
  return engine.font != nullptr ? engine.font->encoding : nullptr;
}

// Reads the charstring only as far as its first operator, with no transform needed. That must be
// hsbw, whose second operand is the width: "50 600 hsbw" gives 0.6. Any other operator there, div
// included, reports 4001 and gives 0.
double type1_char_width(const char *name) {
  if (engine.font == nullptr) return 0;
  const Type1CharString *cs = find_charstring(engine.font, name);
  Reader r{};
  if (cs == nullptr || !open_reader(&r, cs->data, cs->length)) return 0;
  int32_t numbers[2] = {0, 0};
  int count = 0;
  for (uint8_t b = 0; next_plain(&r, &b);) {
    if (b < 32) {
      if (b == 13) return numbers[1] / 1000.0;
      return t1glue_error(4001), 0;
    }
    int32_t v = 0;
    if (!read_number(&r, b, &v)) break;
    if (count < 2) numbers[count] = v;
    count++;
  }
  return 0;
}

int type1_set_encoding(const char *const names[256]) {
  Type1Font *f = engine.font;
  // No names means keep the current encoding, which counts as success even without a font.
  if (names == nullptr) return 1;
  if (f == nullptr) return 0;
  auto *table = static_cast<const char **>(type1_calloc(256, sizeof(char *)));
  for (int i = 0; table != nullptr && i < 256; i++) {
    if (names[i] == nullptr || strcmp(names[i], type1_notdef) == 0) {
      table[i] = type1_notdef;
      continue;
    }
    char *copy = type1_copy_text(names[i]);
    if (copy == nullptr) {
      // Undoes the copies made so far, leaving the shared ".notdef" alone.
      for (int j = 0; j < i; j++)
        if (table[j] != type1_notdef) free(const_cast<char *>(table[j]));
      free(table);
      table = nullptr;
      break;
    }
    table[i] = copy;
  }
  if (table == nullptr) return t1glue_error(4051), 0;
  // The old table is dropped only once the new one is complete, so a failure leaves the font's
  // encoding as it was.
  type1_drop_encoding(f);
  f->encoding = table;
  f->own_encoding = true;
  return 1;
}
