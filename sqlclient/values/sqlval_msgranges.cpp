/*
 * Maps a message number to the name of the file that holds its text, by a linear walk over a
 * constant table of ranges. The rows rise and do not overlap, so at most one can hold a number.
 * Where a component has several rows they name the same file, so the splits do not affect the
 * result. Numbers outside the table get a default file; the result is therefore never null, and
 * sqlval_message_locate compares it with the open file's name directly.
 */
#include <cstdlib>

#include "sqlclient/values/sqlval_msgfile.h"

namespace {

// One row: the component, its lowest and highest number, its file.
struct MessageRange {
  // Both bounds are inclusive: 12000 still belongs to isam.iem and 12001 starts rsam.iem. The
  // component is tested only against 0, the end mark, so a real row must carry another value or
  // the rows after it are lost to the search.
  int component;
  int32_t low;
  int32_t high;
  const char *file;
};

// The message files of the product family's components, searched in
// order; the first row that holds the number wins. Component 0 ends it.
const MessageRange kRanges[] = {
    {1, 100, 199, "sql.iem"},
    {1, 200, 999, "sql.iem"},
    {2, 1000, 1099, "rds.iem"},
    {2, 1100, 1199, "rds.iem"},
    {3, 1200, 1299, "values.iem"},
    {4, 1300, 1399, "forms.iem"},
    {4, 1400, 1499, "forms.iem"},
    {5, 1500, 1599, "report.iem"},
    {5, 1600, 1699, "report.iem"},
    {6, 1700, 1799, "esqlc.iem"},
    {7, 1800, 1999, "client.iem"},
    {8, 2000, 2249, "menu.iem"},
    {8, 2250, 2499, "menu.iem"},
    {8, 2500, 2749, "menu.iem"},
    {8, 2750, 2999, "menu.iem"},
    {9, 3000, 3249, "perform.iem"},
    {9, 3250, 3499, "perform.iem"},
    {9, 3500, 3749, "perform.iem"},
    {9, 3750, 3999, "perform.iem"},
    {10, 4000, 4249, "ace.iem"},
    {10, 4250, 4499, "ace.iem"},
    {10, 4500, 4749, "ace.iem"},
    {10, 4750, 4999, "ace.iem"},
    {11, 5000, 5249, "p4gl.iem"},
    {11, 5250, 5499, "p4gl.iem"},
    {11, 5500, 5749, "p4gl.iem"},
    {11, 5750, 5999, "p4gl.iem"},
    {12, 6000, 6249, "debug.iem"},
    {12, 6250, 6499, "debug.iem"},
    {12, 6500, 6749, "debug.iem"},
    {12, 6750, 6999, "debug.iem"},
    {13, 7000, 7249, "upgrade.iem"},
    {13, 7250, 7499, "upgrade.iem"},
    {13, 7500, 7749, "upgrade.iem"},
    {13, 7750, 7999, "upgrade.iem"},
    {14, 8000, 8249, "utils.iem"},
    {14, 8250, 8499, "utils.iem"},
    {14, 8500, 8749, "utils.iem"},
    {14, 8750, 8999, "utils.iem"},
    {15, 9000, 9249, "tools.iem"},
    {15, 9250, 9499, "tools.iem"},
    {15, 9500, 9749, "tools.iem"},
    {15, 9750, 9999, "tools.iem"},
    {16, 10000, 10249, "optical.iem"},
    {16, 10250, 10499, "optical.iem"},
    {16, 10500, 10749, "optical.iem"},
    {16, 10750, 10999, "optical.iem"},
    {17, 11000, 12000, "isam.iem"},
    {18, 12001, 12333, "rsam.iem"},
    {18, 12334, 12666, "rsam.iem"},
    {18, 12667, 12999, "rsam.iem"},
    {19, 13000, 13249, "archive.iem"},
    {19, 13250, 13499, "archive.iem"},
    {19, 13500, 13749, "archive.iem"},
    {19, 13750, 13999, "archive.iem"},
    {20, 14000, 14332, "monitor.iem"},
    {20, 14333, 14665, "monitor.iem"},
    {20, 14666, 14999, "monitor.iem"},
    {21, 15000, 15332, "dbaccess.iem"},
    {21, 15333, 15665, "dbaccess.iem"},
    {21, 15666, 15999, "dbaccess.iem"},
    {22, 16000, 16332, "loader.iem"},
    {22, 16333, 16665, "loader.iem"},
    {22, 16666, 16999, "loader.iem"},
    {23, 17000, 17332, "replicate.iem"},
    {23, 17333, 17665, "replicate.iem"},
    {23, 17666, 17999, "replicate.iem"},
    {24, 18000, 18332, "shmem.iem"},
    {24, 18333, 18665, "shmem.iem"},
    {24, 18666, 18999, "shmem.iem"},
    {25, 19000, 19332, "dict.iem"},
    {25, 19333, 19665, "dict.iem"},
    {25, 19666, 19999, "dict.iem"},
    {26, 20000, 20332, "cdr.iem"},
    {26, 20333, 20665, "cdr.iem"},
    {26, 20666, 20999, "cdr.iem"},
    {27, 21000, 21332, "onbar.iem"},
    {27, 21333, 21665, "onbar.iem"},
    {27, 21666, 21999, "onbar.iem"},
    {28, 22000, 22332, "xps.iem"},
    {28, 22333, 22665, "xps.iem"},
    {28, 22666, 22999, "xps.iem"},
    {29, 23000, 23099, "gls.iem"},
    {29, 23100, 23199, "gls.iem"},
    {29, 23200, 23999, "gls.iem"},
    {30, 24000, 24999, "dataload.iem"},
    {31, 25000, 25499, "net.iem"},
    {31, 25500, 25599, "net.iem"},
    {31, 25600, 25999, "net.iem"},
    {32, 26000, 26999, "asf.iem"},
    {33, 27000, 27999, "thread.iem"},
    {34, 28000, 28999, "nls.iem"},
    {35, 29000, 29999, "dbexport.iem"},
    {36, 30000, 30999, "secure.iem"},
    {37, 31000, 31999, "gateway.iem"},
    {38, 33000, 33999, "esqlcob.iem"},
    {39, 34000, 34999, "esqlada.iem"},
    {40, 35000, 35999, "star.iem"},
    {41, 36000, 36999, "sqlstate.iem"},
    {42, 37000, 37999, "blade.iem"},
    {43, 38000, 38999, "spatial.iem"},
    {44, 39000, 39999, "timeseries.iem"},
    {45, 40000, 40999, "textsearch.iem"},
    {46, 41000, 41999, "web.iem"},
    {47, 42000, 42999, "queue.iem"},
    {48, 43000, 43999, "jdbc.iem"},
    {49, 44000, 44999, "odbc.iem"},
    {50, 45000, 45999, "widechar.iem"},
    {51, 46000, 46999, "auth.iem"},
    {0, 0, 0, nullptr},
};

}  // namespace

// The sign is dropped for the choice of file alone; the index search still uses the number as
// given. -23101 becomes 23101, passes the row that ends at 23099 and stops at 23100 to 23199,
// giving gls.iem. The pointer is to a string literal, so callers may keep it and must not free it.
const char *sqlval_msgfile_for_number(int32_t number) {
  // Widened before the absolute value is taken, since the lowest int32_t has no positive
  // counterpart in 32 bits: here it becomes 2147483648 and matches no row.
  const int64_t key = std::llabs(static_cast<int64_t>(number));
  for (const MessageRange *row = kRanges; row->component != 0; ++row)
    if (key >= row->low && key <= row->high) return row->file;
  // Reached for 0 to 99, 32000 to 32999 and 47000 upwards. The fallback templates 32765 and 32766
  // lie in the second gap, so they come from this file unless an override is set.
  return "os.iem";
}
