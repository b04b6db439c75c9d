/*
 * Forwards every engine call through the table outline_engine_ops points to, at first the Type 1
 * functions. The calls share state inside the engine: type1_render_glyph must prepare a font and
 * matrix before type1_render_named_glyph renders a glyph, and type1_take_glyph then fetches the
 * result.
 */
#include "graphics/outline_engine.h"

#include "graphics/type1_glue.h"

// The render_glyph entry is bound to a function that sets the transform; the drawing itself is
// done by render_named_glyph.
const OutlineEngineOps type1_engine_ops = {
    .open_font_file = t1glue_open_font_file,
    .close_font = t1glue_close_font,
    .encoding_name = t1glue_encoding_name,
    .render_glyph = t1glue_set_transform,
    .render_named_glyph = type1_make_char,
    .take_glyph = t1glue_take_glyph,
};
// The pointer is read again on each call, so a replaced table takes effect at once; it must not be
// null.
const OutlineEngineOps *outline_engine_ops = &type1_engine_ops;

int type1_open_font_file(OutlineFontRecord *record) {
  return outline_engine_ops->open_font_file(record);
}

void type1_close_font(OutlineFontRecord *record) { outline_engine_ops->close_font(record); }

const char *type1_encoding(int code) { return outline_engine_ops->encoding_name(code); }

int type1_render_glyph(int mode, const double matrix[6], OutlineFontRecord *record) {
  return outline_engine_ops->render_glyph(mode, matrix, record);
}

int type1_render_named_glyph(const char *name) {
  return outline_engine_ops->render_named_glyph(name);
}

OutlineGlyph *type1_take_glyph() { return outline_engine_ops->take_glyph(); }
