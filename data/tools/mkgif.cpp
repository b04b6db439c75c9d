// mkgif: builds a GIF picture from its readable source, an X pixmap.
//
//   mkgif picture.xpm picture.gif
//
// The pixmap is read in its plain form: the values line "width height
// colours characters-per-pixel", one line a colour ("chars c #RRGGBB"),
// then one quoted line a row; text outside double quotes is ignored. At
// most 256 colours. The GIF is written by the program's own encoder.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "foundation/gif_encode.h"

namespace {

// Works in two stages. read_pixmap turns the whole text into a palette and one colour index per
// pixel, and leaves through fail at the first error it finds. write_gif then fetches the picture
// through the image_info, palette and row callbacks, which cast their object back to the Pixmap
// that main passes. Encoded bytes go to output, which ignores its object and uses output_file, so
// main must open that file before it calls write_gif.
struct Pixmap {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> colours;  // 0xRRGGBB
  std::vector<uint8_t> pixels;    // row by row, colour indexes
};

[[noreturn]] void fail(const std::string &why) {
  std::fprintf(stderr, "mkgif: %s\n", why.c_str());
  std::exit(1);
}

// The quoted strings of the file, in order.
std::vector<std::string> quoted_strings(FILE *in) {
  std::vector<std::string> strings;
  std::string current;
  bool inside = false;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (c == '"') {
      // Stored only at the closing quote, so an empty pair of quotes still counts as a string.
      // Backslashes have no special meaning here.
      if (inside) strings.push_back(current);
      current.clear();
      inside = !inside;
    } else if (inside) {
      current += static_cast<char>(c);
    }
  }
  if (inside) fail("a string is not closed");
  return strings;
}

uint32_t parse_colour(const std::string &line, size_t chars) {
  // The search starts after the pixel's key, because the key may itself hold a space or a 'c'. In
  // ". c #FF8000" with chars 1, at is 1 and the digits start at 5, so the line needs 11
  // characters.
  const size_t at = line.find(" c #", chars);
  if (at == std::string::npos || line.size() < at + 10) fail("not a \"c #RRGGBB\" colour: " + line);
  char *end = nullptr;
  const std::string hex = line.substr(at + 4, 6);
  const unsigned long value = std::strtoul(hex.c_str(), &end, 16);
  if (*end != '\0') fail("not a colour: " + line);
  return static_cast<uint32_t>(value);
}

Pixmap read_pixmap(const char *path) {
  FILE *in = std::fopen(path, "r");
  if (in == nullptr) fail(std::string("cannot read ") + path);
  const std::vector<std::string> strings = quoted_strings(in);
  std::fclose(in);
  if (strings.empty()) fail("no values line");
  Pixmap p;
  int colours = 0, chars = 0;
  if (std::sscanf(strings[0].c_str(), "%d %d %d %d", &p.width, &p.height, &colours, &chars) != 4 ||
      p.width < 1 || p.height < 1 || colours < 1 || colours > 256 || chars < 1 || chars > 2)
    fail("bad values line: " + strings[0]);
  // Makes every index into strings below valid: 3 colours and 16 rows need exactly 20 strings.
  if (strings.size() != 1u + colours + p.height) fail("the rows do not match the values line");
  std::map<std::string, uint8_t> index;
  for (int i = 0; i < colours; i++) {
    const std::string &line = strings[1 + i];
    // At most 256 colours, so i fits a byte. A repeated key takes the later colour, while the
    // earlier one keeps its palette place and the indexes stay aligned.
    index[line.substr(0, chars)] = static_cast<uint8_t>(i);
    p.colours.push_back(parse_colour(line, chars));
  }
  for (int32_t y = 0; y < p.height; y++) {
    const std::string &row = strings[1 + colours + y];
    if (row.size() != static_cast<size_t>(p.width * chars)) fail("row of the wrong length");
    for (int32_t x = 0; x < p.width; x++) {
      auto found = index.find(row.substr(x * chars, chars));
      if (found == index.end()) fail("a pixel of no colour in row " + std::to_string(y));
      p.pixels.push_back(found->second);
    }
  }
  return p;
}

int image_info(void *object, int32_t *width, int32_t *height, int32_t *colours) {
  auto *p = static_cast<Pixmap *>(object);
  *width = p->width;
  *height = p->height;
  *colours = static_cast<int32_t>(p->colours.size());
  return 1;
}

int palette(void *object, uint8_t *entries) {
  auto *p = static_cast<Pixmap *>(object);
  for (size_t i = 0; i < p->colours.size(); i++) {
    // Entries are 4 bytes apart and the fourth is left untouched: 0xFF8000 gives FF, 80, 00.
    entries[4 * i] = static_cast<uint8_t>(p->colours[i] >> 16);
    entries[4 * i + 1] = static_cast<uint8_t>(p->colours[i] >> 8);
    entries[4 * i + 2] = static_cast<uint8_t>(p->colours[i]);
  }
  return 1;
}

int row(void *object, int32_t n, uint8_t *out) {
  auto *p = static_cast<Pixmap *>(object);
  std::copy_n(p->pixels.begin() + static_cast<long>(n) * p->width, p->width, out);
  return 1;
}

FILE *output_file;

int output(void *, const uint8_t *bytes, int32_t length) {
  return std::fwrite(bytes, 1, static_cast<size_t>(length), output_file) ==
         static_cast<size_t>(length);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) fail("usage: mkgif picture.xpm picture.gif");
  // Read before the output is opened, since "wb" empties an existing file and a bad pixmap should
  // not cost it.
  Pixmap p = read_pixmap(argv[1]);
  output_file = std::fopen(argv[2], "wb");
  if (output_file == nullptr) fail(std::string("cannot write ") + argv[2]);
  static const GifEncodeOps ops = {image_info, palette, row};
  const int written = write_gif(&p, &ops, output);
  // fclose stands first so that it runs even when encoding failed; it can also report buffered
  // bytes that could not be written.
  if (std::fclose(output_file) != 0 || !written) {
    std::remove(argv[2]);
    fail("the GIF could not be written");
  }
  return 0;
}
