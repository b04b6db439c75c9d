# What each folder's tests take, in seconds of a run under the sanitizers
# on two busy cores. A fresh checkout has no timings of its own: CTest
# starts the tests of the highest cost first, so that a long suite does not
# start last and leave a core idle at the end; the scenarios, many and
# short, fill the gaps. Only the order depends on these numbers.
set(VORLA_TEST_COST_sqlclient 69)
set(VORLA_TEST_COST_print 56)
set(VORLA_TEST_COST_formats 48)
set(VORLA_TEST_COST_docfile 41)
set(VORLA_TEST_COST_shell 40)
set(VORLA_TEST_COST_db 26)
set(VORLA_TEST_COST_script 25)
set(VORLA_TEST_COST_foundation 20)
set(VORLA_TEST_COST_sheetwin 18)
set(VORLA_TEST_COST_locale 18)
set(VORLA_TEST_COST_graphics 17)
set(VORLA_TEST_COST_help 14)
set(VORLA_TEST_COST_extern 14)
set(VORLA_TEST_COST_objects 13)
