// The product-data reader: what a spreadsheet or database export writes comes back as the
// fields it holds; a row it cannot take whole carries its problem, naming the column; text
// that is not CSV at all stops the reading, naming the row.

#include "host/merge/CsvReader.h"

#include <gtest/gtest.h>
#include <sstream>

namespace bw::host {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each case pairs an export's raw text and delimiter with the header and field rows the reader
// must return; its name becomes the test's suffix through the lambda that ends the instantiation.
struct Case {
    const char* name;
    std::string text;
    char delimiter;
    std::vector<std::string> header;
    Rows rows;
};

class CsvReaderCases : public ::testing::TestWithParam<Case> {};

TEST_P(CsvReaderCases, ReadsTheFieldsAsWritten) {
    const Case& c = GetParam();
    std::istringstream in(c.text);
    CsvReader reader(in, c.delimiter);
    EXPECT_EQ(reader.header(), c.header);
    Rows rows;
    CsvRow row;
    // Every row here must come back without a problem, so the loop collects fields only from rows
    // the reader took whole.
    while (reader.next(row)) {
        EXPECT_EQ(row.problem, "") << "row " << row.number;
        // Row numbers count data rows only, skipping blank lines: in "emptyFieldsAndBlankLines"
        // the two rows are numbered 1 and 2 even though blank lines come before each.
        EXPECT_EQ(row.number, rows.size() + 1);
        rows.push_back(row.fields);
    }
    EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, CsvReaderCases,
    ::testing::Values(
        Case{"plain", "a,b\n1,2\n3,4\n", ',', {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
        Case{"crlfAndNoFinalLineBreak",
             "a,b\r\n1,2\r\n3,4",
             ',',
             {"a", "b"},
             {{"1", "2"}, {"3", "4"}}},
        Case{"byteOrderMark", "\xEF\xBB\xBFname\nOats\n", ',', {"name"}, {{"Oats"}}},
        Case{"quotedDelimiterQuoteAndLineBreaks",
             "name,note\n\"Oats, rolled\",\"say \"\"hi\"\"\nthen\r\nbye\"\n",
             ',',
             {"name", "note"},
             {{"Oats, rolled", "say \"hi\"\nthen\r\nbye"}}},
        Case{"emptyFieldsAndBlankLines",
             "a,b,c\n\n,,\n\"\",x,\n\n",
             ',',
             {"a", "b", "c"},
             {{"", "", ""}, {"", "x", ""}}},
        Case{"semicolon", "a;b\n\"1;5\";2,5\n", ';', {"a", "b"}, {{"1;5", "2,5"}}},
        Case{"tab", "a\tb\nx y\t\"z\"\n", '\t', {"a", "b"}, {{"x y", "z"}}},
        Case{"utf8", "name\nCrème brûlée – 100 g\n", ',', {"name"}, {{"Crème brûlée – 100 g"}}}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(CsvReader, ARowItCannotTakeWholeNamesItsColumn) {
    // The second data row holds a byte the reader refuses in column 1, and the third has one field
    // against two header columns.
    std::istringstream in("name,gtin\nOats,1\nCr\xE8me,2\nMuesli\nBran,3\n");
    CsvReader reader(in, ',');
    CsvRow row;
    std::vector<std::string> problems;
    while (reader.next(row)) problems.push_back(row.problem);
    // A problem row is still returned and reading goes on, so all four data rows arrive, the last
    // one clean.
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "");
    // Only the first 33 characters are compared, which name the column by number and header and
    // give the byte's position.
    EXPECT_EQ(problems[1].substr(0, 33), "column 1 (\"name\"): byte 3 is not ");
    EXPECT_EQ(problems[2], "has 1 field where the header names 2 columns");
    EXPECT_EQ(problems[3], "");
}

TEST(CsvReader, TextThatIsNotCsvStopsTheReadingNamingTheRow) {
    for (const auto& [text, expected] : std::vector<std::pair<std::string, std::string>>{
             {"a,b\n1,2\n\"open,3\n4,5\n", "row 2 (line 3): the quoted field of column 1"},
             {"a,b\n\"x\"y,2\n", "row 1 (line 2): a quote inside the quoted field of column 1"},
         }) {
        std::istringstream in(text);
        CsvReader reader(in, ',');
        CsvRow row;
        try {
            while (reader.next(row)) {
            }
            // This is reached only when the reader ends without throwing.
            ADD_FAILURE() << text;
        } catch (const CsvError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
        }
    }
    // The header is read when the reader is built, so empty text, an empty column name or a
    // repeated name throws from the constructor.
    for (const std::string header : {"", "a,,b\n", "a,b,a\n"}) {
        std::istringstream in(header);
        EXPECT_THROW(CsvReader(in, ','), CsvError) << header;
    }
}

} // namespace
} // namespace bw::host
