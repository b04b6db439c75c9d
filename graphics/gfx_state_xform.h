// A stack of affine transforms for drawing code: each node holds a
// forward matrix (drawing to device) and its inverse, with the resolution
// pair the matrices were built for.
#ifndef VORLA_GRAPHICS_GFX_STATE_XFORM_H
#define VORLA_GRAPHICS_GFX_STATE_XFORM_H

#include "graphics/device.h"

// Row-major 3 x 3: row 0 gives x from (h, v, 1), row 1 gives y.
struct XformMatrix {
  double m[3][3];
};

struct XformNode {
  XformNode *next;   // the node below
  Point resolution;  // {v, h} dots per inch
  XformMatrix forward, inverse;
};

struct TransformStack {
  Point resolution;
  XformNode first;  // the bottom node, never freed
  XformNode *top;
};

// Frees the pushed nodes; copies the source's resolution and top node,
// or takes `resolution` (null: the current port's zoomed resolution) with
// identity matrices.
void xform_reset(TransformStack *stack, const TransformStack *source, const Point *resolution);
// A copy of the top node on top; 0 when memory runs out (error 21).
int xform_push(TransformStack *stack);
// Drops the top node; at the bottom node the stack is reset.
void xform_pop(TransformStack *stack);
void xform_translate(TransformStack *stack, const Point *by);
void xform_scale(TransformStack *stack, double sx, double sy);
// Maps the source rectangle onto the target rectangle.
void xform_map_rect(TransformStack *stack, const Rect *target, const Rect *source);
// Moves the origin and rescales to a new resolution, which the top node
// then keeps.
void xform_rebase(TransformStack *stack, const Point *origin, const Point *old_origin,
                  const Point *resolution);
// The matrix applied to the point, rounded half away from zero, as a
// rotating static point.
Point *xform_apply(const XformMatrix *matrix, const Point *point);
// The stack whose top matrices xform_forward and xform_inverse use.
void xform_select(const TransformStack *stack);
Point *xform_forward(const Point *point);
Point *xform_inverse(const Point *point);

#endif
