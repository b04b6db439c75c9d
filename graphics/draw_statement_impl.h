// The drawing statement's pieces kept in files of their own: the state of
// one statement and the picture items.
#ifndef VORLA_GRAPHICS_DRAW_STATEMENT_IMPL_H
#define VORLA_GRAPHICS_DRAW_STATEMENT_IMPL_H

#include <cstdint>

struct OutputContext;
struct SheetArgReaders;

// Opcodes 0..60; a higher one does nothing.
constexpr int DRAW_OPCODE_COUNT = 61;

// One statement being run: the argument cursor, the decoders it reads
// with, the context it draws into, its opcode.
struct DrawStatement {
  const uint8_t *cursor;
  const SheetArgReaders *args;
  OutputContext *context;
  int opcode;
};

// 59: the picture items up to their ending zero byte; the result of the
// last picture drawn, else 0.
int draw_statement_pictures(DrawStatement &s, int variant);

#endif
