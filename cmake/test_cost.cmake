# What each folder's tests take, in seconds of a run under the sanitizers
# on two cores. A fresh checkout has no timings of its own: CTest starts
# the tests of the highest cost first, so that a long suite does not start
# last and leave a core idle at the end; the scenarios, many and short,
# fill the gaps. Only the order depends on these numbers.
set(VORLA_TEST_COST_shell 64)
set(VORLA_TEST_COST_print 45)
set(VORLA_TEST_COST_sqlclient 41)
set(VORLA_TEST_COST_formats 27)
set(VORLA_TEST_COST_locale 19)
set(VORLA_TEST_COST_objects 17)
set(VORLA_TEST_COST_graphics 13)
set(VORLA_TEST_COST_db 13)
set(VORLA_TEST_COST_docfile 12)
set(VORLA_TEST_COST_sheetwin 11)
set(VORLA_TEST_COST_help 10)
set(VORLA_TEST_COST_script 10)
set(VORLA_TEST_COST_foundation 8)
