/*
 * Builds a wide line as polygon pieces: one quadrilateral per segment between two offset sides,
 * plus pieces for corners and ends. StrokeSubPath chooses by width and style; the dashed way cuts
 * the path into short open paths and sends each through StrokeSolid. There each join is worked out
 * before the segment leading into it is built, because JoinSides trims the sides and leaves its
 * result in member fields that the piece builders read. The int methods answer nonzero for success
 * and 0 for failure, while the vt_add_ helpers return a status.
 */
#include "vt/graphics/line_stroker.h"

#include <cmath>

#include "vt/base/status.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/draw_driver.h"
#include "vt/graphics/pen.h"
#include "vt/lib/numeric.h"
#include "vt/lib/path.h"
#include "vt/lib/plane.h"
#include "vt/lib/polygon.h"

namespace {

// Join kinds and end kinds of the pen.
constexpr int kJoinMitre = 0;
constexpr int kJoinRound = 1;
constexpr int kJoinBevel = 2;
constexpr int kCapRound = 1;
constexpr int kCapSquare = 2;

// Dash rows of styles 2 to 8: dash, gap, dash, gap... in half widths;
// 1 is a length of 1.0 and 0 a dot. Flat ends (cap 0) take the first
// table, other ends the second, whose dashes leave room for the ends.
struct DashRow {
  // Bounds the walk: unused codes are zero-filled, and a 0 would be taken for a dot.
  int count;
  int codes[6];
};
constexpr DashRow kFlatDashes[7] = {
    {2, {6, 2}}, {2, {0, 4}},       {4, {6, 3, 0, 3}},       {6, {6, 3, 0, 4, 0, 3}},
    {2, {2, 2}}, {4, {6, 2, 2, 2}}, {6, {6, 2, 2, 2, 2, 2}},
};
// With width 20, style 2 gives a dash of 40 that a round or square end lengthens by 10 on each
// side. That covers 60 and leaves 20 of the gap, the same as the flat row.
constexpr DashRow kCappedDashes[7] = {
    {2, {4, 4}}, {2, {0, 4}},       {4, {4, 4, 0, 4}},       {6, {4, 4, 0, 4, 0, 4}},
    {2, {1, 4}}, {4, {4, 4, 1, 4}}, {6, {4, 4, 1, 4, 1, 4}},
};

int ok(int status) { return status == VT_OK ? 1 : 0; }

VtRect2f as_line(const VtStrokeSide &side) { return VtRect2f(side.first, side.second); }

float angle_of(VtPoint2f d) { return static_cast<float>(std::atan2(d.y, d.x) * 180.0 / M_PI); }

VtBrush fill_of(const VtPen &pen) { return VtBrush(pen.colour, pen.backColour, pen.pattern); }

// The vertex count the stroke walks: a ring's repeated closing vertex
// does not count.
uint32_t stroked_count(const VtPath2f &path, int closed) {
  const uint32_t n = path.GetCount();
  if (closed != 0 && n > 1 && path.At(n - 1) == path.At(0)) return n - 1;
  return n;
}

bool path_is_empty(const VtPath2f &path) {
  return path.GetCount() == 0 && path.GetNextSubPath() == nullptr;
}

}  // namespace

void vt_offset_sides(const VtPen &pen, VtPoint2f a, VtPoint2f b, VtStrokeSide *sideA,
                     VtStrokeSide *sideB) {
  // Finds n, perpendicular to d and half a width long. For width 10 and d = (3, 4), hw2 is 25, n.x
  // = sqrt(25 / (9 / 16 + 1)) = 4 and n.y = 0.75 * 4 = 3.
  const VtPoint2f d = b - a;
  const float hw2 = (pen.width / 2) * (pen.width / 2);
  VtPoint2f n;
  // Magnitudes first, divided by the longer axis, so that neither
  // direction loses precision.
  if (d.x * d.x < d.y * d.y) {
    n.x = std::sqrt(hw2 / (d.x * d.x / (d.y * d.y) + 1));
    n.y = std::fabs(d.x / d.y) * n.x;
  } else {
    n.y = std::sqrt(hw2 / (d.y * d.y / (d.x * d.x) + 1));
    n.x = std::fabs(d.y / d.x) * n.y;
  }
  // The direction of travel supplies the signs. For d = (3, 4) n becomes (4, -3), so side A starts
  // at a + (-4, 3), on the left with y upwards.
  if (a.y > b.y) n.x = -n.x;
  if (a.x < b.x) n.y = -n.y;
  *sideA = VtStrokeSide{a - n, b - n};
  *sideB = VtStrokeSide{a + n, b + n};
}

int vt_add_arc_points(float width, VtPoint2f centre, float start, float end, VtPath2f &path) {
  const float r = width / 2;
  // Other arcs continue a ring the caller has opened. The full circle opens its own, and the loop
  // then adds 348 down to 12, 29 more vertices.
  if (start == 360 && end == 0) {
    const int status = path.StartSubPath(VtPathVertex(VtPoint2f(centre.x + r, centre.y), 0), 4);
    if (status != VT_OK) return status;
  }
  while (end >= start) end -= 360;
  // end now lies below start, so the walk is clockwise: for 90 to 180, end becomes -180 and the
  // steps run 78, 66, down to -174. Equal angles give a whole turn.
  const int last = static_cast<int>(std::trunc(end));
  for (int a = static_cast<int>(std::trunc(start)) - 12; a > last; a -= 12) {
    const auto degrees = static_cast<float>(a);
    const VtPoint2f p(centre.x + r * vt_cos_degrees(degrees),
                      centre.y + r * vt_sin_degrees(degrees));
    const int status = path.AddVertex(VtPathVertex(p, 0));
    if (status != VT_OK) return status;
  }
  return VT_OK;
}

int vt_add_round_piece(float width, VtPoint2f centre, VtPoint2f p, VtPoint2f q, VtPath2f &path) {
  int status = path.StartSubPath(VtPathVertex(p, 0), 4);
  if (status == VT_OK) {
    status = vt_add_arc_points(width, centre, angle_of(p - centre), angle_of(q - centre), path);
  }
  if (status == VT_OK) status = path.AddVertex(VtPathVertex(q, 0));
  return status;
}

int VtLineStroker::Stroke(const VtPath2f &path, const VtPen &pen, int closed, VtPath2f &outPath,
                          int drawNow) {
  if (pen.IsEmpty()) return -1;
  for (const VtPath2f *s = &path; s != nullptr; s = s->GetNextSubPath()) {
    if (s->GetCount() >= 2 && StrokeSubPath(*s, pen, closed, outPath, drawNow) == 0) return 0;
  }
  return -1;
}

int VtLineStroker::StrokeSubPath(const VtPath2f &subPath, const VtPen &pen, int closed,
                                 VtPath2f &outPath, int drawNow) {
  int status = 0;
  // NaN fails every comparison, so without the isfinite test it would fall through to the style
  // branches.
  if (!std::isfinite(pen.width) || pen.width < 0) {
    status = 0;
  } else if (pen.width == 0) {
    // A hairline: solid, one unit wide, mitred up to a long limit.
    VtPen hairline = VtPen::Solid(pen.colour, pen.backColour);
    // At width 0 both sides would coincide and enclose nothing. This branch comes before the style
    // tests, so a dashed pen of width 0 is stroked solid too.
    hairline.width = 1.0f;
    hairline.join = kJoinMitre;
    hairline.extra = 100.0f;
    status = StrokeSolid(subPath, hairline, closed, drawNow, outPath);
  } else if (pen.style == 1 || pen.style == 9) {
    status = StrokeSolid(subPath, pen, closed, drawNow, outPath);
  } else if (pen.style >= 2 && pen.style <= 8) {
    status = StrokeDashed(subPath, pen, closed, outPath, drawNow);
  } else {
    return -1;  // no line
  }
  if (status == 0) driver->SetStatus(VT_NO_MEMORY);
  return status;
}

int VtLineStroker::StrokeDashed(const VtPath2f &subPath, const VtPen &pen, int closed,
                                VtPath2f &outPath, int drawNow) {
  const DashRow &row = (pen.cap == 0 ? kFlatDashes : kCappedDashes)[pen.style - 2];
  const uint32_t n = subPath.GetCount() + (closed != 0 ? 1 : 0);
  VtPathVertex cur = subPath.At(0);
  VtPath2f dash;
  int status = -1;
  // h is the vertex being walked towards and cur the point reached. Both carry over from entry to
  // entry, so the pattern runs on round corners.
  uint32_t h = 1;
  for (int g = 0; status != 0 && h < n; g = (g + 1) % row.count) {
    const int code = row.codes[g];
    if (code == 0) {
      status = AddDot(pen, cur, outPath, drawNow);
      continue;
    }
    // Code 3 at width 20 is a length of 30. Code 1 ignores the width, leaving the line's ends to
    // make up the visible mark.
    const float length = code == 1 ? 1.0f : static_cast<float>(code) * pen.width / 2;
    const bool isDash = g % 2 == 0;
    if (isDash) status = ok(dash.Start(cur, 4)) != 0 ? -1 : 0;
    float done = 0;
    bool ended = false;
    // h < n holds on entry, so a dash gains at least one vertex unless a step fails. A dash still
    // open when the path runs out is stroked at the length it has.
    while (status != 0 && h < n && !ended) {
      const VtPathVertex &next = subPath.At(h);
      const VtPoint2f d = next - cur;
      const float len = std::hypot(d.x, d.y);
      if (!std::isfinite(len)) {
        status = 0;  // a coordinate out of range: no length to walk
        break;
      }
      if (done + len < length) {
        done += len;
        cur = next;
        h++;
      } else {
        // With length 60, done 50 and len 30, the point lies 10 / 30 of the way along. h stays, so
        // the next entry starts on the rest of this segment. done is below length here, so len
        // cannot be 0.
        cur = VtPathVertex(cur + d * ((length - done) / len), 1);
        ended = true;
      }
      if (!isDash) continue;
      // Every dash keeps two distinct vertices.
      if (cur == dash.At(dash.GetCount() - 1)) cur.x += 1.0f;
      if (dash.AddVertex(cur) != VT_OK) status = 0;
    }
    if (isDash && status != 0) status = StrokeDash(dash, pen, outPath, drawNow);
  }
  if (status != 0 && MergeSubPaths(&outPath, -1) != VT_OK) status = 0;
  return status;
}

int VtLineStroker::AddDot(const VtPen &pen, VtPoint2f centre, VtPath2f &outPath, int drawNow) {
  const float r = pen.width / 2;
  if (drawNow != 0) {
    const int drawn =
        driver->DrawEllipse(VtSegment2f(centre, VtPoint2f(r, r)), fill_of(pen), VtPen::Null);
    return drawn != 0 ? -1 : 0;
  }
  VtPath2f disc;
  if (vt_add_arc_points(pen.width, centre, 360, 0, disc) != VT_OK) return 0;
  return ok(outPath.TakeSubPaths(disc)) != 0 ? -1 : 0;
}

int VtLineStroker::StrokeDash(const VtPath2f &dash, const VtPen &pen, VtPath2f &outPath,
                              int drawNow) {
  // StrokeSolid flushes its output after each piece, so a separate list keeps it from merging the
  // earlier dashes in outPath again each time.
  VtPath2f pieces;
  if (StrokeSolid(dash, pen, 0, drawNow, pieces) == 0) return 0;
  if (path_is_empty(pieces)) return -1;
  return ok(outPath.TakeSubPaths(pieces)) != 0 ? -1 : 0;
}

int VtLineStroker::StrokeSolid(const VtPath2f &subPath, const VtPen &pen, int closed, int drawNow,
                               VtPath2f &outPath) {
  const uint32_t n = stroked_count(subPath, closed);
  if (n < 2) return -1;
  // A ring of two vertices would run back over its own segment, so it becomes an open line with
  // two ends.
  if (n == 2) closed = 0;
  auto V = [&](uint32_t i) -> const VtPathVertex & { return subPath.At(i % n); };
  VtStrokeSide curA;
  VtStrokeSide curB;
  vt_offset_sides(pen, V(0), V(1), &curA, &curB);
  int status = -1;
  VtStrokeSide closeA;
  VtStrokeSide closeB;
  int closeCentre = 0;
  int closeCorner = 0;
  if (closed == 0) {
    SquareEnds(pen, 1, curA, curB);
    // Clockwise from side B to side A passes behind the start. The far end goes from A to B for
    // the same reason.
    status = AddRoundEnd(pen, V(0), curB.first, curA.first, outPath);
  } else {
    // The ring begins with the join between its last and first segments. The trimmed end and its
    // flags are kept in the close variables, because later joins overwrite the member fields.
    vt_offset_sides(pen, V(n - 1), V(0), &closeA, &closeB);
    JoinSides(pen, V(0), closeA, closeB, curA, curB);
    status = AddJoinPiece(pen, V(0), outPath);
    closeCentre = endCentre;
    closeCorner = endCorner;
  }
  startCentre = endCentre;
  startCorner = endCorner;
  const uint32_t limit = closed != 0 ? n : n - 1;
  for (uint32_t i = 1; status != 0 && i < limit; i++) {
    // JoinSides trims the end of the previous sides and the start of the current ones, and sets
    // the end flags. Only then can the previous segment be built, from these copies.
    VtStrokeSide prevA = curA;
    VtStrokeSide prevB = curB;
    vt_offset_sides(pen, V(i), V(i + 1), &curA, &curB);
    JoinSides(pen, V(i), prevA, prevB, curA, curB);
    status = AddSidePiece(prevA, prevB, V(i - 1), V(i), outPath);
    if (status != 0) status = FlushPieces(pen, drawNow, startCorner, outPath);
    if (status != 0) status = AddJoinPiece(pen, V(i), outPath);
    if (status != 0) status = FlushPieces(pen, drawNow, endCorner, outPath);
    startCentre = endCentre;
    startCorner = endCorner;
  }
  if (status != 0 && closed != 0) {
    // The last segment's end was trimmed when the ring began. Keeping the plain offsets instead
    // would leave a mitred first corner unfilled.
    curA.second = closeA.second;
    curB.second = closeB.second;
    endCentre = closeCentre;
    endCorner = closeCorner;
    status = AddSidePiece(curA, curB, V(n - 1), V(0), outPath);
    if (status != 0) status = FlushPieces(pen, drawNow, startCorner, outPath);
  } else if (status != 0) {
    SquareEnds(pen, 0, curA, curB);
    status = AddSidePiece(curA, curB, V(n - 2), V(n - 1), outPath);
    if (status != 0) status = FlushPieces(pen, drawNow, startCorner, outPath);
    if (status != 0) status = AddRoundEnd(pen, V(n - 1), curA.second, curB.second, outPath);
  }
  // Pieces made before a failure are still flushed; the failure stands.
  const int flushed = FlushPieces(pen, drawNow, endCorner, outPath);
  return status != 0 ? flushed : 0;
}

void VtLineStroker::JoinSides(const VtPen &pen, const VtPathVertex &vertex, VtStrokeSide &prevA,
                              VtStrokeSide &prevB, VtStrokeSide &nextA, VtStrokeSide &nextB) {
  const VtPoint2f u1 = prevA.second - prevA.first;
  const VtPoint2f u2 = nextA.second - nextA.first;
  // Going (10, 0) then (0, -10) gives 10 * -10 - 0 * 0 = -100: a right turn with y upwards, so the
  // left side lies outside.
  const bool turn = u1.x * u2.y - u1.y * u2.x < 0;  // side A is outside the corner
  join = pen.join;
  // Kinds outside 0 to 3 are handled as a mitre. Kind 3 keeps its value, and AddJoinPiece adds
  // nothing for it.
  if (join == kJoinMitre || (join != kJoinRound && join != kJoinBevel && join != 3)) {
    join = kJoinMitre;
    const VtPoint2f tolerance(0.5f, 0.5f);
    // On a reversal the sides swap, so the old side A ends where the new side B starts, and
    // parallel sides have no crossing to mitre.
    if (vt_points_near(prevA.second, nextB.first, tolerance) != 0) {
      join = kJoinBevel;  // the path turns back on itself
    } else {
      endCentre = 0;
      endCorner = vertex.TestFlag0();
      VtPoint2f ia;
      VtPoint2f ib;
      if ((vt_points_near(prevA.second, nextA.first, tolerance) != 0 &&
           vt_points_near(prevB.second, nextB.first, tolerance) != 0) ||
          vt_intersect_lines(as_line(prevA), as_line(nextA), &ia, 0) == 0 ||
          vt_intersect_lines(as_line(prevB), as_line(nextB), &ib, 0) == 0) {
        prevA.second = nextA.first;  // the sides meet straight
        prevB.second = nextB.first;
        return;
      }
      const VtPoint2f apart = ia - ib;
      // The distance from ia to ib is the mitre length. A right angle at width 20 gives about
      // 28.3: extra 1.5 allows 30 and keeps the mitre, extra 1 allows 20 and falls to the bevel.
      if (!(pen.width * pen.extra < std::hypot(apart.x, apart.y))) {
        // The outer pair is cut at its crossing; the inner pair overlaps.
        if (turn) {
          prevA.second = nextA.first = ia;
        } else {
          prevB.second = nextB.first = ib;
        }
        return;
      }
      join = kJoinBevel;  // the mitre is too long
    }
  }
  // Replaces what the mitre branch set. With endCentre on, both neighbouring side pieces include
  // the path vertex and so share a whole edge with the join piece.
  endCentre = -1;
  endCorner = join == kJoinBevel ? 1 : 0;
  // Ordered so that the clockwise arc takes the short way. For (10, 0) then (0, 10) it runs from 0
  // degrees on the new side B to -90 on the old one; the other order would sweep 270.
  joinStart = turn ? prevA.second : nextB.first;
  joinEnd = turn ? nextA.first : prevB.second;
}

int VtLineStroker::AddSidePiece(const VtStrokeSide &a, const VtStrokeSide &b, VtPoint2f startVertex,
                                VtPoint2f endVertex, VtPath2f &outPath) {
  int status = outPath.StartSubPath(VtPathVertex(a.first, startCorner), 4);
  if (status == VT_OK) status = outPath.AddVertex(VtPathVertex(a.second, endCorner));
  if (status == VT_OK && endCentre != 0) status = outPath.AddVertex(VtPathVertex(endVertex, 1));
  if (status == VT_OK) status = outPath.AddVertex(VtPathVertex(b.second, endCorner));
  if (status == VT_OK) status = outPath.AddVertex(VtPathVertex(b.first, startCorner));
  if (status == VT_OK && startCentre != 0) {
    status = outPath.AddVertex(VtPathVertex(startVertex, 1));
  }
  return ok(status);
}

int VtLineStroker::AddJoinPiece(const VtPen &pen, VtPoint2f vertex, VtPath2f &outPath) {
  int status = VT_OK;
  if (join == kJoinRound) {
    status = vt_add_round_piece(pen.width, vertex, joinStart, joinEnd, outPath);
    // The path vertex turns the arc into a wedge; closed by its chord alone, the piece would leave
    // a triangle of the corner unfilled.
    if (status == VT_OK) status = outPath.AddVertex(VtPathVertex(vertex, 0));
  } else if (join == kJoinBevel) {
    status = outPath.StartSubPath(VtPathVertex(vertex, 1), 4);
    if (status == VT_OK) status = outPath.AddVertex(VtPathVertex(joinStart, 1));
    if (status == VT_OK) status = outPath.AddVertex(VtPathVertex(joinEnd, 1));
  }
  return status == VT_OK ? -1 : 0;
}

void VtLineStroker::SquareEnds(const VtPen &pen, int isStart, VtStrokeSide &a, VtStrokeSide &b) {
  if (pen.cap == kCapSquare) {
    VtPoint2f &endA = isStart != 0 ? a.first : a.second;
    VtPoint2f &endB = isStart != 0 ? b.first : b.second;
    // The end line lies half a width beyond the end, on side A of the
    // segment across the line's end.
    VtStrokeSide across;
    VtStrokeSide unused;
    // Crossing from B to A at the start, and from A to B at the end, puts the left side outside
    // the line. For width 4 from (0, 0) to (10, 0), across lies at x = -2 and a.first moves from
    // (0, 2) to (-2, 2).
    if (isStart != 0) {
      vt_offset_sides(pen, b.first, a.first, &across, &unused);
    } else {
      vt_offset_sides(pen, a.second, b.second, &across, &unused);
    }
    VtPoint2f p;
    if (vt_intersect_lines(as_line(a), as_line(across), &p, 0) != 0) endA = p;
    if (vt_intersect_lines(as_line(b), as_line(across), &p, 0) != 0) endB = p;
  }
  endCentre = 0;
  endCorner = pen.cap != kCapRound ? 1 : 0;
}

int VtLineStroker::AddRoundEnd(const VtPen &pen, VtPoint2f centre, VtPoint2f p, VtPoint2f q,
                               VtPath2f &outPath) {
  if (pen.cap != kCapRound) return -1;
  // The chord from q back to p passes through the centre, so a half disc needs no centre vertex.
  return ok(vt_add_round_piece(pen.width, centre, p, q, outPath)) != 0 ? -1 : 0;
}

int VtLineStroker::FlushPieces(const VtPen &pen, int drawNow, int corner, VtPath2f &outPath) {
  if (path_is_empty(outPath)) return -1;
  if (drawNow == 0) return ok(MergeSubPaths(&outPath, corner));
  const VtBrush fill = fill_of(pen);
  int drawn = 1;
  VtPath2i piece;
  for (const VtPath2f *s = &outPath; s != nullptr && drawn != 0; s = s->GetNextSubPath()) {
    piece.Clear();
    for (uint32_t i = 0; i < s->GetCount() && drawn != 0; i++) {
      if (piece.AddPoint(s->At(i)) != VT_OK) drawn = 0;
    }
    if (drawn != 0 && driver->DrawPolygon(piece, fill, VtPen::Null) == 0) drawn = 0;
  }
  // Emptied even after a failed draw, so the last flush in StrokeSolid does not draw the same
  // pieces twice.
  outPath.Clear();
  return drawn;
}
