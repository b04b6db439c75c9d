// Script drawing contexts and the screen's resolution: the context a
// script's drawing handler draws into, with its own real-valued
// coordinates and attributes, and the screen's dots per inch.
#ifndef VORLA_GRAPHICS_OUTPUT_CONTEXT_H
#define VORLA_GRAPHICS_OUTPUT_CONTEXT_H

#include <cstdint>

#include "foundation/pstring.h"
#include "graphics/units.h"  // scale_by_dpi, pixels_to_twips
#include "script/arg_attributes.h"

struct OutputContext;
struct SheetArgReaders;

// The context drawing statements draw into, or null; a chain through the
// contexts pushed before it.
extern OutputContext *current_output_context;
// Non-zero while script drawing into the current context is active:
// statements then draw into it instead of refreshing windows, and boxes
// are not shown. A pop sets it to 0 even when an outer context remains,
// until that context is resumed.
extern int16_t gfx_context_depth;
// The arrowhead size (twips) of the arrow statement: 540 in every new
// context; the drawing-object command sets it.
extern int32_t current_arrow_size;

// The screen's resolution in dots per inch, across and down.
extern int16_t screen_dpi_horizontal;
extern int16_t screen_dpi_vertical;

// Suspension

// Suspends script drawing while other code draws on the screen (the
// debugger): nothing when no drawing is active. Keeps the context.
void gfx_context_end();
// Resumes the current context's drawing: its attributes and mapping go
// back onto the device. Nothing without a context.
void gfx_context_apply();

// Statements

// An attribute clause of the attribute statement (the kind byte first)
// read by `read` into the current context, and onto the device when it
// draws; null only offers the context's attribute records to `read`,
// which the caller has put in recording mode (attribute_slots_of_front).
// The reader's result; 0 without a context.
int gfx_set_context_attribute(const uint8_t *clause, AttributeReader read);
// The drawing statement: `block` at its opcode byte, its arguments read
// with `args`. 0 without reading anything when no drawing is active; else
// the statement's result.
int exec_graphics_command(const uint8_t *block, const SheetArgReaders *args);

// Measures in user units (worksheet functions)

// The text's width in the current font divided by the user x scale, made
// non-negative; 0 (and *out 0) without a context.
int gfx_user_text_width(const LenString *text, double *out);
// The current font's line height divided by the user y scale, made
// non-negative; 0 (and *out 0) without a context.
int gfx_user_line_height(double *out);

struct WindowRecord;

// Invalidates the whole content of the window through the update region,
// for drawing when updates are collected.
void upd_invalidate_window(WindowRecord *window);

#endif
