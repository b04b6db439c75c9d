#include "charts/chart_dataref.h"

#include <cmath>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "foundation/numtext.h"

void chart_dataref_clear(ChartDataRef *ref) {
  if (ref->list != nullptr) mem_free_and_null(&ref->list->values);
  mem_free_and_null(&ref->list);
  mem_free_and_null(&ref->text);
  mem_free_and_null(&ref->literal_font.name);
  *ref = ChartDataRef{};
}

int chart_dataref_parse_list(ChartDataRef *ref, const LenString *text) {
  auto *list = static_cast<ChartLiteralList *>(mem_alloc_zero(sizeof(ChartLiteralList)));
  if (list == nullptr) return 0;
  // At most one value per character, plus one.
  list->values = static_cast<double *>(mem_alloc_zero(sizeof(double) * (text[0] + 1u)));
  if (list->values == nullptr) {
    mem_free_and_null(&list);
    return 0;
  }
  char buf[PSTR_MAX_LEN + 2];
  const char *p = pstr_to_c_buf(text, buf);
  while (*p != 0) {
    while (*p == ' ') p++;
    const char *start = p;
    double x;
    text_to_real(&p, &x);
    if (!std::isfinite(x)) {
      mem_free_and_null(&list->values);
      mem_free_and_null(&list);
      report_error(ERR_WRONG_ARGUMENT_KIND);
      return 0;
    }
    if (p != start) list->values[list->count++] = x;
    while (*p != 0 && static_cast<unsigned char>(*p) != intl.list_separator) p++;
    if (*p != 0) p++;
  }
  ref->list = list;
  return 1;
}
