#include "graphics/afm.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "graphics/outline_engine.h"
#include "graphics/pairlist.h"

namespace {

// Longest char-metrics line looked at; the rest of a longer line is not.
constexpr size_t kLineMax = 511;

bool is_token_end(char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads a signed number at *cursor as a 16-bit value, clamped; moves the
// cursor past it. False when no digits stand there.
bool read_short(const char **cursor, int16_t *out) {
  char *end = nullptr;
  errno = 0;
  long value = strtol(*cursor, &end, 10);
  if (end == *cursor) return false;
  if (value > INT16_MAX) value = INT16_MAX;
  if (value < INT16_MIN) value = INT16_MIN;
  *out = static_cast<int16_t>(value);
  *cursor = end;
  return true;
}

// The numbers after the first occurrence of `keyword`, as many as read in
// order (the rest keep their value).
void read_keyword_shorts(const char *text, const char *keyword, int16_t *out, int count) {
  const char *at = strstr(text, keyword);
  if (at == nullptr) return;
  at += strlen(keyword);
  for (int i = 0; i < count && read_short(&at, &out[i]); i++) {
  }
}

// Copies the token after the first occurrence of `keyword` into `out`
// (`size` bytes with its NUL). False when the keyword is absent.
bool read_keyword_token(const char *text, const char *keyword, char *out, size_t size) {
  const char *at = strstr(text, keyword);
  if (at == nullptr) return false;
  at += strlen(keyword);
  while (*at == ' ' || *at == '\t') at++;
  size_t n = 0;
  while (!is_token_end(at[n]) && n + 1 < size) n++;
  memcpy(out, at, n);
  out[n] = '\0';
  return true;
}

int16_t abs16(int16_t v) {
  return v == INT16_MIN ? INT16_MAX : static_cast<int16_t>(v < 0 ? -v : v);
}

void take_name(OutlineFontRecord *record, const char *text, const NamePair *aliases) {
  char name[PSTR_MAX_LEN + 1] = "";
  read_keyword_token(text, "FontName", name, sizeof name);
  c_to_pstr(name, record->name);
  for (const NamePair *pair = aliases; pair != nullptr; pair = pair->next) {
    if (pstr_compare_nocase(pair->name, record->name) == 0) {
      memcpy(record->name, pair->value, pair->value[0] + 1u);
      break;
    }
  }
}

void take_metrics(OutlineFontRecord *record, const char *text) {
  char scheme[64] = "";
  read_keyword_token(text, "EncodingScheme", scheme, sizeof scheme);
  record->standard_encoding = strcmp(scheme, "AdobeStandardEncoding") == 0;
  int16_t position = 0, bbox[4] = {0, 0, 0, 0};
  read_keyword_shorts(text, "UnderlinePosition", &position, 1);
  read_keyword_shorts(text, "UnderlineThickness", &record->underline_thickness, 1);
  read_keyword_shorts(text, "CapHeight", &record->cap_height, 1);
  read_keyword_shorts(text, "FontBBox", bbox, 4);
  record->underline_position = abs16(position);
  record->bbox_width = static_cast<int16_t>(bbox[2] - bbox[0] + 1);
  record->ascent = bbox[3];
  record->descent = abs16(bbox[1]);
  record->line_height = static_cast<int16_t>(record->ascent + record->descent);
  record->leading = 100;
  if (record->cap_height == 0) record->cap_height = record->ascent;
}

// The glyph names of the program's character codes, hashed once per parse
// so that each metrics line costs one lookup. Codes that share a name
// (space and no-break space) are chained, lowest first.
struct GlyphIndex {
  static constexpr int kSlots = 512;
  int16_t slot[kSlots];    // first code + 1, 0 for empty
  int16_t same_name[256];  // next code + 1 with the same name, 0 at the end

  static unsigned hash(const char *name) {
    unsigned h = 5381;
    while (*name != '\0') h = h * 33 + static_cast<unsigned char>(*name++);
    return h;
  }
  unsigned find_slot(const char *name) const {
    unsigned at = hash(name) % kSlots;
    while (slot[at] != 0 && strcmp(GlyphNameTable[slot[at] - 1], name) != 0) at = (at + 1) % kSlots;
    return at;
  }
  void build() {
    memset(slot, 0, sizeof slot);
    for (int code = 255; code >= 0; code--) {
      unsigned at = find_slot(GlyphNameTable[code]);
      same_name[code] = slot[at];
      slot[at] = static_cast<int16_t>(code + 1);
    }
  }
  // The first code of the name + 1, 0 when no code has it; next_code
  // gives the others.
  int first_code(const char *name) const { return slot[find_slot(name)]; }
  int next_code(int code) const { return same_name[code]; }
};

// One char-metrics line: "C code ; WX width ; N name ; ...".
struct CharMetric {
  int16_t code = -1;
  int16_t width = 0;
  bool has_width = false;
  GlyphBox box{};
  bool has_box = false;
  char name[64] = "";
};

void read_metric_field(const char *field, CharMetric *metric) {
  while (*field == ' ' || *field == '\t') field++;
  const char *rest = field + 1;
  if (field[0] == 'C' && (*rest == ' ' || *rest == '\t')) {
    read_short(&rest, &metric->code);
  } else if (field[0] == 'N' && (*rest == ' ' || *rest == '\t')) {
    while (*rest == ' ' || *rest == '\t') rest++;
    size_t n = 0;
    while (!is_token_end(rest[n]) && n + 1 < sizeof metric->name) n++;
    memcpy(metric->name, rest, n);
    metric->name[n] = '\0';
  } else if (field[0] == 'W' && (*rest == ' ' || *rest == '\t' || *rest == 'X')) {
    if (*rest == 'X') rest++;
    metric->has_width = read_short(&rest, &metric->width);
  } else if (field[0] == 'B' && (*rest == ' ' || *rest == '\t')) {
    GlyphBox &b = metric->box;
    metric->has_box = read_short(&rest, &b.left) && read_short(&rest, &b.bottom) &&
                      read_short(&rest, &b.right) && read_short(&rest, &b.top);
  }
}

void take_width_and_box(OutlineFontRecord *record, int code, const CharMetric &metric) {
  record->widths[code] = metric.width;
  if (metric.has_box) record->boxes[code] = metric.box;
}

void take_char_metric(OutlineFontRecord *record, const GlyphIndex &glyphs, char *line) {
  CharMetric metric;
  for (char *field = strtok(line, ";"); field != nullptr; field = strtok(nullptr, ";"))
    read_metric_field(field, &metric);
  if (!metric.has_width) return;
  if (record->standard_encoding) {
    if (metric.name[0] == '\0') return;
    for (int code = glyphs.first_code(metric.name); code != 0; code = glyphs.next_code(code - 1))
      take_width_and_box(record, code - 1, metric);
  } else if (metric.code >= 0 && metric.code <= 255) {
    // Codes outside the table (-1 included) have no width to set.
    take_width_and_box(record, metric.code, metric);
  }
}

// Reads the lines between StartCharMetrics and EndCharMetrics. False when
// the metrics do not end.
bool take_char_metrics(OutlineFontRecord *record, const char *text) {
  const char *start = strstr(text, "StartCharMetrics");
  if (start == nullptr) return true;
  const char *end = strstr(start, "EndCharMetrics");
  if (end == nullptr) return false;
  for (int16_t &width : record->widths) width = 1000;
  int16_t bbox[4] = {0, 0, 0, 0};
  read_keyword_shorts(text, "FontBBox", bbox, 4);
  for (GlyphBox &box : record->boxes) box = GlyphBox{bbox[0], bbox[1], bbox[2], bbox[3]};
  record->has_boxes = true;
  GlyphIndex glyphs;
  if (record->standard_encoding) glyphs.build();
  const char *line = strpbrk(start, "\r\n");
  while (line != nullptr && line < end) {
    line += strspn(line, "\r\n");
    size_t length = strcspn(line, "\r\n");
    if (line + length > end) length = static_cast<size_t>(end - line);
    char copy[kLineMax + 1];
    size_t kept = length < kLineMax ? length : kLineMax;
    memcpy(copy, line, kept);
    copy[kept] = '\0';
    take_char_metric(record, glyphs, copy);
    line += length;
    if (*line == '\0') break;
  }
  return true;
}

}  // namespace

OutlineFontRecord *afm_parse(const char *text, const NamePair *aliases) {
  auto *record = static_cast<OutlineFontRecord *>(mem_alloc_zero_quiet(sizeof(OutlineFontRecord)));
  if (record == nullptr) return nullptr;
  take_name(record, text, aliases);
  take_metrics(record, text);
  if (take_char_metrics(record, text)) return record;
  afm_free(record);
  return nullptr;
}

OutlineFontRecord *afm_read_file(const char *path, const NamePair *aliases) {
  LenString name[PSTR_MAX_LEN + 2];
  if (strlen(path) > PSTR_MAX_LEN) return nullptr;
  c_to_pstr(path, name);
  StreamRecord stream{};
  OutlineFontRecord *record = nullptr;
  if (stream_init(&stream, name, 0, STREAM_MODE_READ) == IO_OK &&
      stream_open_path(&stream, 0) == IO_OK) {
    int32_t size = stream_size(&stream);
    char *text = size >= 0 && size <= AFM_MAX_FILE_SIZE
                     ? static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(size) + 1))
                     : nullptr;
    if (text != nullptr && stream_seek(&stream, 0) == IO_OK &&
        stream_read(&stream, text, size) == IO_OK) {
      text[size] = '\0';
      record = afm_parse(text, aliases);
    }
    mem_free_and_null(&text);
  }
  stream_dispose(&stream);
  return record;
}

void afm_free(OutlineFontRecord *record) {
  if (record == nullptr) return;
  mem_free_and_null(&record->font_path);
  type1_close_font(record);
  mem_free_and_null(&record);
}
