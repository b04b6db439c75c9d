// Test helper: one script of database statements that runs end to end on a
// driver, and the checks of what it leaves. It connects by name, prepares
// an INSERT with number, text, date, timestamp and file parameters (the
// file a GIF), rolls one row back and commits three, connects again by a
// connection string, scrolls where the driver can, fetches into an array
// and a cell range, sends the stored GIF to a file and to a named picture,
// reads the tables and columns, and ends on the driver's own error.
#ifndef VORLA_DB_TESTS_DB_END_TO_END_H
#define VORLA_DB_TESTS_DB_END_TO_END_H

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "db/tests/db_script_fixture.h"
#include "foundation/tests/gif_fixture.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "sheet/picture_names.h"

// What differs between drivers.
struct EndToEndDriver {
  const char *source;      // the data source's name
  const char *blob_type;   // the column type of large objects
  const char *stamp_type;  // the column type of timestamps
  bool scrolls;            // also reads a scrolling cursor every way
  const char *error_text;  // the driver's text for a missing table
  int backend = 2;         // the back end's number in SQL BACKEND
};

class DbEndToEndTest : public DbScriptTest {
 protected:
  void TearDown() override {
    picture_unregister(pstr_temp("e2epic"));
    DbScriptTest::TearDown();
  }

  // Runs the script on `driver` with its files in `dir` and checks what it
  // left in the cells, the file, the named picture and the pending error.
  void RunEndToEnd(const EndToEndDriver &driver, const std::string &dir) {
    const gif_test::Image image = gif_test::random_image(5, 3, 4, 49);
    const gif_test::Bytes gif = gif_test::encode(image);
    ASSERT_FALSE(gif.empty());
    const std::string in = dir + "/in.gif", out = dir + "/out.gif";
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char *>(gif.data()),
               static_cast<std::streamsize>(gif.size()));
    RunScript(Script(driver, in, out));
    EXPECT_EQ(pending_error.last_code, 44) << shown_;
    EXPECT_NE(shown_.find(driver.error_text), std::string::npos) << shown_;
    EXPECT_EQ(Cell(0, 0), 1) << "the script stopped early: " << shown_;
    struct Expected {
      int row, column;
      double value;
    };
    const Expected cells[] = {
        {1, 0, 34},  // 3 rows of 4 columns into the array: the rolled back row is gone
        {2, 0, 1},   // the array's text and its timestamp's fraction
        {3, 0, static_cast<double>(gif.size())},  // the BLOB's length at the fetch
        {4, 0, 5},                                // the table's five columns
        {5, 0, 1},                                // the first column named "n", and tables listed
        {6, 0, driver.scrolls ? 3212.0 : 0.0},    // last, prior, first, absolute 2
        // the cell range B1..E3: n in order, a date, a timestamp
        {0, 1, 1},
        {1, 1, 2},
        {2, 1, 3},
        {1, 3, 36002},
        {2, 4, 36003.75},
    };
    for (const Expected &e : cells) {
      EXPECT_DOUBLE_EQ(Cell(e.row, e.column), e.value) << "row " << e.row << " column " << e.column;
    }
    std::ifstream written(out, std::ios::binary);
    const gif_test::Bytes back((std::istreambuf_iterator<char>(written)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(back, gif) << "the BLOB written to a file";
    ExpectPicture(image);
  }

 private:
  static std::string Script(const EndToEndDriver &d, const std::string &in,
                            const std::string &out) {
    const std::string values =
        "\"" + in + "\" TYPES \"number\", \"text\", \"date\", \"timestamp\", " + "\"blob\"\r";
    std::string text = "SQL BACKEND " + std::to_string(d.backend) + "\rSQL CONNECT \"" + d.source +
                       "\"\r" + "SQL RUN \"DROP TABLE IF EXISTS e2e\"\r" +
                       "SQL RUN \"CREATE TABLE e2e (n INTEGER, s VARCHAR(10), d DATE, w " +
                       d.stamp_type + ", img " + d.blob_type + ")\"\r" +
                       "SQL PREPARE \"ins\" AS \"INSERT INTO e2e VALUES (?, ?, ?, ?, ?)\"\r" +
                       "SQL BEGIN\r" + "SQL EXECUTE \"ins\" USING 9, \"nine\", 36009, 36009.5, " +
                       values + "SQL ROLLBACK\r" + "SQL BEGIN\r";
    const char *rows[] = {"1, \"one\", 36001, 36001.25, ", "2, \"two\", 36002, 36002.5, ",
                          "3, \"three\", 36003, 36003.75, "};
    for (const char *row : rows) text += std::string("SQL EXECUTE \"ins\" USING ") + row + values;
    text += std::string("SQL COMMIT\rSQL DISCONNECT\r") + "SQL DRIVER \"DSN=" + d.source + ";\"\r" +
            "DECLARE r[1, 1], t, c, n, l, b, f, a, x\r" +
            "SQL CURSOR \"k\" AS \"SELECT n, s, d, w FROM e2e ORDER BY n\"\r" +
            "SQL OPEN \"k\"\rSQL FETCH ALL FROM \"k\" INTO r\r" +
            "SQL CURSOR \"c\" AS \"SELECT n, s, d, w FROM e2e ORDER BY n\"\r" +
            "SQL OPEN \"c\"\rSQL FETCH ALL FROM \"c\" INTO B1..E3\r" +
            "SQL CURSOR \"bf\" AS \"SELECT img FROM e2e WHERE n = 2\"\r" +
            "SQL BIND \"bf\" COLUMN \"img\" FILE \"" + out + "\"\r" +
            "SQL OPEN \"bf\"\rSQL FETCH NEXT FROM \"bf\" INTO n\r" +
            "SQL CURSOR \"bp\" AS \"SELECT img FROM e2e WHERE n = 3\"\r" +
            "SQL BIND \"bp\" COLUMN \"img\" PICTURE \"e2epic\"\r" +
            "SQL OPEN \"bp\"\rSQL FETCH NEXT FROM \"bp\" INTO x\r" +
            "SQL TABLES \"tabs\"\rSQL OPEN \"tabs\"\rSQL FETCH ALL FROM \"tabs\" INTO t\r" +
            "SQL COLUMNS \"e2e\" AS \"cols\"\rSQL OPEN \"cols\"\r" +
            "SQL FETCH ALL FROM \"cols\" INTO c\r";
    if (d.scrolls) {
      text += std::string("SQL CURSOR SCROLL \"s\" AS \"SELECT n FROM e2e ORDER BY n\"\r") +
              "SQL OPEN \"s\"\rSQL FETCH LAST FROM \"s\" INTO l\r" +
              "SQL FETCH PRIOR FROM \"s\" INTO b\rSQL FETCH FIRST FROM \"s\" INTO f\r" +
              "SQL FETCH ABSOLUTE 2 FROM \"s\" INTO a\r" +
              "PUT l * 1000 + b * 100 + f * 10 + a INTO A7\r";
    } else {
      text += "PUT 0 INTO A7\r";
    }
    return text +
           "PUT arraysize(r, 1) * 10 + arraysize(r, 2) INTO A2\r"
           "PUT (r[1, 2] = \"one\") * (r[3, 4] - 36003 = 0.75) INTO A3\r"
           "PUT n INTO A4\r"
           "PUT arraysize(c, 1) INTO A5\r"
           "PUT (c[1, 4] = \"n\") * (arraysize(t, 1) >= 1) INTO A6\r"
           "PUT 1 INTO A1\r"
           "SQL RUN \"INSERT INTO nowhere VALUES (1)\"\r";
  }

  // The named picture holds the GIF's pixels, decoded.
  static void ExpectPicture(const gif_test::Image &image) {
    const NamedPicture *entry = picture_lookup(pstr_temp("e2epic"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->picture, nullptr);
    const PictElement *element = pict_find_kind(entry->picture, PICT_KIND_BITMAP);
    ASSERT_NE(element, nullptr) << "the GIF did not decode";
    const auto *decoded = static_cast<const ImageRecord *>(element->data);
    ASSERT_EQ(decoded->width, image.width);
    ASSERT_EQ(decoded->height, image.height);
    gif_test::Bytes rgb;
    for (int i = 0; i < image.width * image.height; i++) {
      const uint8_t *p = decoded->palette + 4 * decoded->pixels[i];
      rgb.insert(rgb.end(), p, p + 3);
    }
    EXPECT_EQ(rgb, image.rgb());
  }
};

#endif
