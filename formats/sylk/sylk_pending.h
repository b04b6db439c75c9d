// Until the 1-2-3 files' prompt lands (formats/lotus/lotus_prompt.h):
// its question about a problem, as the SYLK reader and writer call it.
#ifndef VORLA_FORMATS_SYLK_SYLK_PENDING_H
#define VORLA_FORMATS_SYLK_SYLK_PENDING_H

#include "foundation/pstring.h"

int lotus_prompt_ask(int n, const LenString *subject, double *answer);

#endif
