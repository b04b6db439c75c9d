// The help compiler's first pass and its set-up: the fonts and sizes of
// messages 292 to 297, the parse of the whole source into the topic tree,
// then the index pass and the output.
#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/pstring.h"
#include "help/help_compiler.h"
#include "help/help_compiler_impl.h"

namespace {

// Title sizes reach size 0 plus 6; a run's size is one byte.
constexpr int16_t LARGEST_SIZE = 249;

int load_fonts(HelpCompiler *c) {
  static constexpr int FONT_MESSAGES[3] = {MSG_HELP_FONT0, MSG_HELP_FONT1, MSG_HELP_FONT2};
  static constexpr int SIZE_MESSAGES[3] = {MSG_HELP_SIZE0, MSG_HELP_SIZE1, MSG_HELP_SIZE2};
  for (int i = 0; i < 3; i++) {
    c->fonts[i] = static_cast<LenString *>(mem_alloc_zero(PSTR_MAX_LEN + 2));
    if (c->fonts[i] == nullptr) return 0;
    msg_copy_pstr(FONT_MESSAGES[i], c->fonts[i]);
    LenString text[PSTR_MAX_LEN + 2];
    int16_t size = 10;
    if (!pstr_to_int16(msg_copy_pstr(SIZE_MESSAGES[i], text), &size) || size < 1) size = 10;
    c->sizes[i] = static_cast<uint8_t>(size > LARGEST_SIZE ? LARGEST_SIZE : size);
  }
  return 1;
}

void reset(HelpCompiler *c, const LenString *source) {
  *c = HelpCompiler{};
  c->source_path = source;
  c->runs.current = -1;
  const uint8_t black[4] = {0, 0, 0, HELP_COLOUR_KIND};
  const uint8_t white[4] = {255, 255, 255, HELP_COLOUR_KIND};
  for (int i = 0; i < 4; i++) {
    c->black[i] = black[i];
    c->white[i] = white[i];
  }
  help_lexer_reset(c);
  help_build_token_sets(c);
}

// Pass 1: 1 when the source parsed into the topic tree.
int first_pass(HelpCompiler *c) {
  if (!load_fonts(c) || !help_lexer_open(c) || !help_tree_start(c)) return 0;
  help_busy(c);
  help_advance(c);
  return help_parse_file(c);
}

}  // namespace

int help_compile(const char *source, const char *output) {
  LenString source_path[PSTR_MAX_LEN + 2], output_path[PSTR_MAX_LEN + 2];
  c_to_pstr(source, source_path);
  c_to_pstr(output, output_path);
  HelpCompiler *c = static_cast<HelpCompiler *>(mem_alloc_zero(sizeof(HelpCompiler)));
  if (c == nullptr) return 1;
  reset(c, source_path);
  const int parsed = first_pass(c);
  help_lexer_close(c);
  help_free_text(&c->text, &c->runs);
  help_stacks_free(c);
  int written = 0;
  if (parsed) {
    written = help_index_pass(c, output_path);
  } else {
    help_free_all(c);
  }
  help_free_text(&c->text, &c->runs);
  help_free_all(c);
  mem_free_and_null(&c);
  return written ? 0 : 1;
}
