/*
 * Maintains stacks of affine transforms in which each node carries a forward matrix and its
 * inverse, updated together so that no matrix is ever inverted numerically. Translate, scale,
 * rectangle mapping and rebase all change the top node through one composing step, while push and
 * pop save and restore it. A stack must be reset before its first use, and its top pointer must be
 * null or valid by then. Points are mapped through the top node of whichever stack was selected
 * last.
 */
#include "graphics/gfx_state_xform.h"

#include "foundation/memory.h"
#include "graphics/gfx_state.h"

namespace {

// Borrowed, not copied: the stack must outlive its selection, and later changes to its top take
// effect at once.
const TransformStack *selected = nullptr;

XformMatrix identity() { return XformMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

// The first three values give x = a·h + b·v + c, the last three give y.
XformMatrix affine(double a, double b, double c, double d, double e, double f) {
  return XformMatrix{{{a, b, c}, {d, e, f}, {0, 0, 1}}};
}

XformMatrix multiply(const XformMatrix &x, const XformMatrix &y) {
  XformMatrix r{};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      for (int k = 0; k < 3; k++) r.m[i][j] += x.m[i][k] * y.m[k][j];
  return r;
}

// forward = forward × f; inverse = i × inverse.
void compose(TransformStack *stack, const XformMatrix &f, const XformMatrix &i) {
  // The newest step acts on a point first: translate by 10, then scale by 2, sends 3 to 6 and then
  // to 16. The inverse is multiplied on the other side so that it undoes the steps in reverse, 16
  // to 6 to 3.
  stack->top->forward = multiply(stack->top->forward, f);
  stack->top->inverse = multiply(i, stack->top->inverse);
}

int32_t round_away(double x) { return static_cast<int32_t>(x >= 0 ? x + 0.5 : x - 0.5); }

// Accepts a null top and leaves the embedded bottom node on top, which is not a separate
// allocation and must not be freed.
void free_pushed(TransformStack *stack) {
  while (stack->top != nullptr && stack->top != &stack->first) {
    XformNode *node = stack->top;
    stack->top = node->next;
    mem_free_and_null(&node);
  }
  stack->top = &stack->first;
}

}  // namespace

void xform_reset(TransformStack *stack, const TransformStack *source, const Point *resolution) {
  free_pushed(stack);
  if (source != nullptr) {
    stack->resolution = source->resolution;
    // Only the source's top node is taken, so the copy starts one level deep. Its link still
    // points into the source's stack until it is cleared below.
    stack->first = *source->top;
  } else {
    Point r = resolution != nullptr ? *resolution : unit_resolution(UNIT_ZOOMED);
    stack->resolution = r;
    stack->first.resolution = r;
    stack->first.forward = identity();
    stack->first.inverse = identity();
  }
  stack->first.next = nullptr;
}

int xform_push(TransformStack *stack) {
  auto *node = static_cast<XformNode *>(mem_alloc_zero(sizeof(XformNode)));
  if (node == nullptr) return 0;
  *node = *stack->top;
  // Set after the copy, which overwrites the link too.
  node->next = stack->top;
  stack->top = node;
  return 1;
}

void xform_pop(TransformStack *stack) {
  if (stack->top == &stack->first || stack->top == nullptr) {
    xform_reset(stack, nullptr, nullptr);
    return;
  }
  XformNode *node = stack->top;
  stack->top = node->next;
  mem_free_and_null(&node);
}

void xform_translate(TransformStack *stack, const Point *by) {
  compose(stack, affine(1, 0, by->h, 0, 1, by->v), affine(1, 0, -by->h, 0, 1, -by->v));
}

// Both factors must be nonzero, since the inverse uses their reciprocals.
void xform_scale(TransformStack *stack, double sx, double sy) {
  compose(stack, affine(sx, 0, 0, 0, sy, 0), affine(1 / sx, 0, 0, 0, 1 / sy, 0));
}

void xform_map_rect(TransformStack *stack, const Rect *target, const Rect *source) {
  double ax = static_cast<double>(target->left - target->right) / (source->left - source->right);
  double ay = static_cast<double>(target->top - target->bottom) / (source->top - source->bottom);
  compose(stack,
          affine(ax, 0, target->left - source->left * ax, 0, ay, target->top - source->top * ay),
          affine(1 / ax, 0, source->left - target->left / ax, 0, 1 / ay,
                 source->top - target->top / ay));
}

// New coordinates are scaled up or down to the node's old resolution, then shifted by the origin's
// move in old units: from 1440 to 720 the factor is 2.
void xform_rebase(TransformStack *stack, const Point *origin, const Point *old_origin,
                  const Point *resolution) {
  const Point top = stack->top->resolution;
  double fh = static_cast<double>(top.h) / resolution->h;
  double fv = static_cast<double>(top.v) / resolution->v;
  double ih = static_cast<double>(resolution->h) / top.h;
  double iv = static_cast<double>(resolution->v) / top.v;
  compose(stack, affine(fh, 0, origin->h - old_origin->h, 0, fv, origin->v - old_origin->v),
          affine(ih, 0, (old_origin->h - origin->h) * ih, 0, iv, (old_origin->v - origin->v) * iv));
  // Stored last, since the factors above need the old value; the next rebase starts from this one.
  // The stack's own resolution is left alone.
  stack->top->resolution = *resolution;
}

// The bottom row is not read because affine matrices keep it at 0, 0, 1.
Point *xform_apply(const XformMatrix *matrix, const Point *point) {
  const auto &m = matrix->m;
  double x = point->h * m[0][0] + point->v * m[0][1] + m[0][2];
  double y = point->h * m[1][0] + point->v * m[1][1] + m[1][2];
  return make_point(round_away(x), round_away(y), nullptr);
}

void xform_select(const TransformStack *stack) { selected = stack; }

// With no stack selected the point comes back unchanged, but still as a rotating static point, so
// callers must copy a result they want to keep.
Point *xform_forward(const Point *point) {
  if (selected == nullptr) return make_point(point->h, point->v, nullptr);
  return xform_apply(&selected->top->forward, point);
}

Point *xform_inverse(const Point *point) {
  if (selected == nullptr) return make_point(point->h, point->v, nullptr);
  return xform_apply(&selected->top->inverse, point);
}
