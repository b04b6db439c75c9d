#include "formula/fn_stats.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <iterator>

#include "formula/arg_fetch.h"
#include "formula/range_cells.h"
#include "formula/value_stack.h"
#include "formula/vm_math.h"
#include "formula/vm_random.h"
#include "formula/walk_summary.h"
#include "sheet/db_query.h"
#include "sheet/reference.h"

int16_t vm_current_function;
double stats_sum;
double stats_sumsq;
double stats_mean;
double stats_m2;
int32_t stats_count;
int16_t stats_error;
uint16_t stats_first;

namespace {

// The rounded constant of the normal form, kept for the same sequence of
// results as always.
constexpr double NORMAL_TWO_PI = 6.2831853071796;
// Draws allowed to find an output above 0 for a logarithm; the sequence
// meets 0 about once in a million draws.
constexpr int RANDOM_LOG_REDRAWS = 64;
constexpr int FACTORIAL_LIMIT = 171;
constexpr int DATABASE_TO_STATISTIC = 76;

// An output for a logarithm: 0 (and the one negative output) would give
// no finite result, so it is drawn again.
double random_for_log() {
  double u = vm_random_next();
  for (int k = 0; u <= 0 && k < RANDOM_LOG_REDRAWS; k++) u = vm_random_next();
  return u;
}

double natural_log(double x) {
  double out;
  math_log_or_log10(&x, 1, &out);
  return out;
}

double random_exponential(double mean) { return -mean * natural_log(random_for_log()); }

double random_normal(double spread) {
  double radius = -2 * natural_log(random_for_log());
  math_sqrt(&radius, &radius);
  double angle = vm_random_next() * NORMAL_TWO_PI;
  math_cos(&angle, &angle);
  return spread * radius * angle;
}

bool is_variance_family(int opcode) {
  return opcode == OP_STDEVP || opcode == OP_STDEV || opcode == OP_SUMSQ || opcode == OP_VARP ||
         opcode == OP_VAR;
}

// Welford's update: the mean and the squared deviations stay exact when
// the values lie far from zero, where the sum of squares loses them.
void take_counted(double x) {
  stats_sum += x;
  stats_count++;
  if (is_variance_family(vm_current_function)) {
    stats_sumsq += x * x;
    double delta = x - stats_mean;
    stats_mean += delta / stats_count;
    stats_m2 += delta * (x - stats_mean);
  }
}

void take_number(double x) {
  switch (vm_current_function) {
    case OP_MAX:
      if (stats_first || real_compare_tolerant(stats_sum, x) != -1) stats_sum = x;
      stats_first = 0;
      return;
    case OP_MIN:
      if (stats_first || real_compare_tolerant(x, stats_sum) == 1) stats_sum = x;
      stats_first = 0;
      return;
    default:
      take_counted(x);
  }
}

// A number of the list; a sum, the commonest, only adds it.
void take_list_number(double x) {
  if (vm_current_function == OP_SUM)
    stats_sum += x;
  else
    take_number(x);
}

// Most cells of a summed range are numbers: they skip the kinds' switch.
void take_cell(ValueRecord *value, void * /*context*/) {
  if (value->tag == VAL_NUMBER)
    take_list_number(value->number);
  else
    stats_accumulate_value(value);
}

bool is_number_slot(const CellSlot &slot) {
  return (slot.state & (CELL_KIND_MASK | CELL_ERASED)) == CELL_NUMBER;
}

// A sum, count or average over a run of number slots: the total (and the
// count) stay in registers across the numbers, the work of such a
// statistic over a long range. Other cells are loaded one by one.
template <bool Counted>
void add_run(const RangeRun *run) {
  const CellSlot *slots = run->slots;
  const int count = run->count;
  double sum = stats_sum;
  int32_t counted = stats_count;
  int k = 0;
  // Four numbers at a time while they are numbers, added in their order.
  for (; k + 4 <= count && is_number_slot(slots[k]) && is_number_slot(slots[k + 1]) &&
         is_number_slot(slots[k + 2]) && is_number_slot(slots[k + 3]);
       k += 4) {
    sum += slots[k].value.number;
    sum += slots[k + 1].value.number;
    sum += slots[k + 2].value.number;
    sum += slots[k + 3].value.number;
    if (Counted) counted += 4;
  }
  for (; k < count; k++) {
    if (is_number_slot(slots[k])) {
      sum += slots[k].value.number;
      if (Counted) counted++;
      continue;
    }
    stats_sum = sum;
    stats_count = counted;
    vm_range_run_cell(run, k, take_cell, nullptr);
    sum = stats_sum;
    counted = stats_count;
  }
  stats_sum = sum;
  stats_count = counted;
}

// A run of a range's cells: numbers are taken from their slots in place,
// the rest loaded one by one.
void take_run(const RangeRun *run, void * /*context*/) {
  switch (vm_current_function) {
    case OP_SUM:
      add_run<false>(run);
      return;
    case OP_COUNT:
    case OP_AVERAGE:
      // take_counted without the variance family's updates.
      add_run<true>(run);
      return;
    default:
      for (int k = 0; k < run->count; k++) {
        if (is_number_slot(run->slots[k]))
          take_number(run->slots[k].value.number);
        else
          vm_range_run_cell(run, k, take_cell, nullptr);
      }
  }
}

// The accumulators as one value.
struct StatsState {
  double sum, sumsq, mean, m2;
  int32_t count;
  int16_t error;
  uint16_t first;
};

StatsState stats_now() {
  return {stats_sum, stats_sumsq, stats_mean, stats_m2, stats_count, stats_error, stats_first};
}

void stats_restore(const StatsState &s) {
  stats_sum = s.sum;
  stats_sumsq = s.sumsq;
  stats_mean = s.mean;
  stats_m2 = s.m2;
  stats_count = s.count;
  stats_error = s.error;
  stats_first = s.first;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_state(const StatsState &a, const StatsState &b) {
  return same_bits(a.sum, b.sum) && same_bits(a.sumsq, b.sumsq) && same_bits(a.mean, b.mean) &&
         same_bits(a.m2, b.m2) && a.count == b.count && a.error == b.error && a.first == b.first;
}

// What taking a range's cells made of the accumulators, for a range whose
// cells stay as they are in the pass under way (formula/walk_summary.h):
// many formulas summing one column take it once.
struct RangeTake {
  uint32_t generation;  // 0: never made
  int16_t function;
  RangeRef range;
  StatsState before, after;
};

constexpr int kRangeTakes = 8;
RangeTake range_takes[kRangeTakes];
int next_range_take;

bool same_range(const RangeRef &a, const RangeRef &b) {
  return a.document == b.document && a.first_sheet == b.first_sheet &&
         a.last_sheet == b.last_sheet && a.first_row == b.first_row && a.last_row == b.last_row &&
         a.first_column == b.first_column && a.last_column == b.last_column;
}

// Takes the cells again from what an earlier take of the range did, when
// it started from the same accumulators.
bool take_again(const RangeRef &range, const StatsState &before) {
  for (const RangeTake &t : range_takes) {
    if (t.generation == walk_summary_generation() && t.function == vm_current_function &&
        same_range(t.range, range) && same_state(t.before, before)) {
      stats_restore(t.after);
      return true;
    }
  }
  return false;
}

void take_range(ValueRecord *value) {
  RangeRef range;
  if (!val_to_range(value, &range) && value->tag != VAL_REFERENCE) {
    stats_error = VALERR_NO_DOCUMENT;
    return;
  }
  const bool stays = walk_summary_holds(&range);
  const StatsState before = stats_now();
  if (stays && take_again(range, before)) return;
  if (!vm_for_each_range_run(&range, take_run, nullptr)) stats_error = VALERR_NO_DOCUMENT;
  if (!stays) return;
  range_takes[next_range_take] =
      RangeTake{walk_summary_generation(), vm_current_function, range, before, stats_now()};
  next_range_take = (next_range_take + 1) % kRangeTakes;
}

void take_array(const ValueRecord *array) {
  const ArrayHead &head = array->array;
  uint16_t extents[ARRAY_MAX_DIMS] = {1, 1, 1};
  for (int d = 0; d < head.dims && d < ARRAY_MAX_DIMS; d++) extents[d] = head.extent[d];
  uint16_t subs[ARRAY_MAX_DIMS] = {0, 0, 0};
  for (subs[0] = 0; subs[0] < extents[0]; subs[0]++)
    for (subs[1] = 0; subs[1] < extents[1]; subs[1]++)
      for (subs[2] = 0; subs[2] < extents[2]; subs[2]++) {
        // Elements are numbers, owned texts (borrowed here), errors,
        // empty values and nulls: none needs releasing.
        ValueRecord element{};
        val_array_get(array, subs, &element);
        stats_accumulate_value(&element);
      }
}

// 0 when the result is an error value written into `result`.
int variance(ValueRecord *result, double *out) {
  bool sample = vm_current_function == OP_STDEV || vm_current_function == OP_VAR;
  int32_t needed = sample ? 2 : 1;
  if (stats_count < needed) {
    val_set_error(result, 8);
    return 0;
  }
  double v = stats_m2 / (sample ? stats_count - 1 : stats_count);
  *out = v < 0 ? 0 : v;
  return 1;
}

}  // namespace

ValueRecord *fn_random(ValueRecord *top, const uint8_t ** /*cursor*/, int opcode) {
  if (opcode == OP_RAND) {
    ValueRecord *result = vstack_push(top);
    if (result != nullptr) val_set_real(result, vm_random_next());
    return result;
  }
  ValueRecord *first = top;
  if (!val_fetch_numbers(first, 1)) return first;
  double x = vm_num_args[0];
  switch (opcode) {
    case OP_RANDEXP:
      val_set_real(first, random_exponential(x));
      break;
    case OP_RANDNORMAL:
      val_set_real(first, random_normal(x));
      break;
    default:
      val_set_real(first, x * vm_random_next());
  }
  return first;
}

double math_factorial(int n) {
  if (n > FACTORIAL_LIMIT) n = FACTORIAL_LIMIT;
  double result = 1;
  for (int k = n; k >= 2; k--) result *= k;
  return result;
}

ValueRecord *fn_factorial(ValueRecord *top, const uint8_t ** /*cursor*/, int /*opcode*/) {
  ValueRecord *first = top;
  if (!val_fetch_numbers(first, 1)) return first;
  double x = vm_num_args[0];
  if (x < 0) {
    val_set_error(first, VALERR_INVALID);
    return first;
  }
  int n = x > FACTORIAL_LIMIT ? FACTORIAL_LIMIT : x <= 0 ? 0 : static_cast<int>(x);
  val_set_real(first, math_factorial(n));
  return first;
}

void stats_reset(int opcode) {
  vm_current_function = static_cast<int16_t>(opcode);
  stats_sum = stats_sumsq = stats_mean = stats_m2 = 0;
  stats_count = 0;
  stats_error = 0;
  stats_first = 1;
}

void stats_accumulate_value(ValueRecord *value) {
  int opcode = vm_current_function;
  switch (value->tag) {
    case VAL_NUMBER:
      take_list_number(value->number);
      return;
    case VAL_EMPTY:
      if (opcode != OP_SUM) take_number(0);
      return;
    case VAL_REFERENCE:
    case VAL_LOCAL_REFERENCE:
      take_range(value);
      return;
    case VAL_ERROR:
      if (opcode == OP_COUNT)
        take_number(0);
      else
        stats_error = value->error;
      return;
    case VAL_HEAP_TEXT:
    case VAL_OWNED_TEXT:
      take_number(0);
      return;
    case VAL_ARRAY:
      take_array(value);
      return;
    default:
      // Datums, nulls and the interpreter's own entries are not values of
      // a list.
      return;
  }
}

void stats_accumulate_args(ValueRecord *top, int argc) {
  for (int k = 0; k < argc; k++) stats_accumulate_value(top - k);
}

void stats_finish(ValueRecord *result) {
  int opcode = vm_current_function;
  if (opcode == OP_COUNT) {
    val_set_real(result, stats_count);
    return;
  }
  if (stats_error != 0) {
    val_set_error(result, stats_error);
    return;
  }
  double v = 0;
  switch (opcode) {
    case OP_AVERAGE:
      if (stats_count == 0) {
        val_set_error(result, 8);
        return;
      }
      val_set_real(result, stats_sum / stats_count);
      return;
    case OP_STDEVP:
    case OP_STDEV:
      if (variance(result, &v)) val_set_real(result, std::sqrt(v));
      return;
    case OP_VARP:
    case OP_VAR:
      if (variance(result, &v)) val_set_real(result, v);
      return;
    case OP_SUMSQ:
      val_set_real(result, stats_sumsq);
      return;
    default:
      val_set_real(result, stats_sum);
  }
}

ValueRecord *fn_list_statistic(ValueRecord *top, const uint8_t **cursor, int opcode) {
  int argc = *(*cursor)++;
  assert(argc >= 1);
  stats_reset(opcode);
  stats_accumulate_args(top, argc);
  ValueRecord *first = vm_pop_values(top, static_cast<uint32_t>(argc), 1);
  stats_finish(first);
  return first;
}

ValueRecord *stats_database(ValueRecord *top, const uint8_t ** /*cursor*/, int opcode) {
  constexpr int argc = 3;  // database range, field, criteria range
  stats_reset(opcode + DATABASE_TO_STATISTIC);
  // Criterion formulas run above the arguments; the stack may move.
  const uint32_t top_index = vstack_index(top);
  const uint32_t sp_index = vstack_index(vm_sp);
  vm_sp = top;
  db_function_eval(top - (argc - 1));
  vm_sp = vstack_at(sp_index);
  top = vstack_at(top_index);
  ValueRecord result = *(top - (argc - 1));
  *(top - (argc - 1)) = ValueRecord{};
  ValueRecord *first = vm_pop_values(top, static_cast<uint32_t>(argc), 1);
  *first = result;
  return first;
}

const FunctionEntry fn_stats_functions[] = {
    {OP_DAVERAGE, stats_database},   {OP_DCOUNT, stats_database},    {OP_DMAX, stats_database},
    {OP_DMIN, stats_database},       {OP_DSTDEVP, stats_database},   {OP_DSTDEV, stats_database},
    {OP_DSUM, stats_database},       {OP_DSUMSQ, stats_database},    {OP_DVARP, stats_database},
    {OP_DVAR, stats_database},       {OP_FACT, fn_factorial},        {OP_RAND, fn_random},
    {OP_RANDEXP, fn_random},         {OP_RANDNORMAL, fn_random},     {OP_RANDUNIFORM, fn_random},
    {OP_AVERAGE, fn_list_statistic}, {OP_COUNT, fn_list_statistic},  {OP_MAX, fn_list_statistic},
    {OP_MIN, fn_list_statistic},     {OP_STDEVP, fn_list_statistic}, {OP_STDEV, fn_list_statistic},
    {OP_SUM, fn_list_statistic},     {OP_SUMSQ, fn_list_statistic},  {OP_VARP, fn_list_statistic},
    {OP_VAR, fn_list_statistic},
};
const FunctionList fn_stats_function_list = {fn_stats_functions, std::size(fn_stats_functions)};
