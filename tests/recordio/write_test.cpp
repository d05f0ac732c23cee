// Write statements: the walk of a layout against its values, line by line.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "recordio/io_error.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"
#include "support/capture.hpp"

namespace talvore::recordio {
namespace {

using Values = std::vector<double>;

struct StatementCase {
  const char* layout;
  Values values;
  const char* expected;  // CR LF written as \r\n
};

const StatementCase kStatements[] = {
    {"(/,/,' Matriz Zeta:',/,/)", {}, "\r\n\r\n Matriz Zeta:\r\n\r\n\r\n"},
    {"(7X,77('-'))", {}, "       -----------------------------------------------------------------------------\r\n"},
    {"(/,2X,82('='),/,/)", {},
     "\r\n  ==================================================================================\r\n\r\n\r\n"},
    // 12 values under five fields per line: 5, 5 and 2
    {"(5D10.1)", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
     "   0.1D+01   0.2D+01   0.3D+01   0.4D+01   0.5D+01\r\n"
     "   0.6D+01   0.7D+01   0.8D+01   0.9D+01   0.1D+02\r\n"
     "   0.1D+02   0.1D+02\r\n"},
    // reversion repeats the literals
    {"(' norma da solucao interna =',D10.3,/)", {0.361, 2},
     " norma da solucao interna = 0.361D+00\r\n\r\n norma da solucao interna = 0.200D+01\r\n\r\n"},
    // the statement stops at the first data item without a value: the closing slashes do nothing
    {"(/,' Duracao: ',7G10.2,/,/)", {8, 8, 8}, "\r\n Duracao:    8.0       8.0       8.0    \r\n"},
    // an empty list under a layout that starts with a data item: one empty line
    {"(5D16.4)", {}, "\r\n"},
    // skipped columns after the last field add nothing; inside a line they show as blanks
    {"(2X,F4.1,5X)", {1.5}, "   1.5\r\n"},
    // $ leaves the last line without its terminator
    {"(/,' Arquivo:___',$)", {}, "\r\n Arquivo:___"},
    // a top-level group is the reversion point and is entered again with its full count
    {"('head',/,2(F4.1,'|'))", {1, 2, 3, 4, 5},
     "head\r\n 1.0| 2.0|\r\n 3.0| 4.0|\r\n 5.0|\r\n"},
    // nested groups repeat their inner items
    {"(2(1X,2('<',F3.1,'>')))", {1, 2, 3, 4}, " <1.0><2.0> <3.0><4.0>\r\n"},
    // two quotes inside a literal stand for one; a $ inside a literal is text
    {"(' d''agua',' $/Hm3')", {}, " d'agua $/Hm3\r\n"},
    // c-cedilla is the single byte 0xE7
    {"(' la\xe7o')", {}, " la\xe7o\r\n"},
    // zeros of either sign take the field prepared with the layout: no sign, exponent D+00
    {"(3D10.4)", {0.0, -0.0, -1.5}, "0.0000D+000.0000D+00-.1500D+01\r\n"},
    {"(D8.1,D11.4,D12.5)", {-0.0, 0.0, -0.0}, " 0.0D+00 0.0000D+00 0.00000D+00\r\n"},
    // G of zero: fixed form with d - 1 fraction digits in w - 4 columns, then 4 blanks
    {"(2G10.4,G9.4,G10.2)", {0.0, -0.0, 0.0, -0.0}, " 0.000     0.000    0.000       0.0    \r\n"},
    // a zero field too narrow for the bare number is asterisks, as any other value
    {"(2D8.4,D9.4)", {0.0, 1.0, 0.0}, "****************.0000D+00\r\n"},
    // the first field after a skip, then its repeats, a zero among them, across a reversion
    {"(2X,3D10.1)", {1, 0, -3, 0},
     "     0.1D+01   0.0D+00  -0.3D+01\r\n     0.0D+00\r\n"},
};

TEST(WriteStatement, WalksTheLayout) {
  for (const StatementCase& c : kStatements) {
    SCOPED_TRACE(c.layout);
    testing::CapturedUnit out;
    write(out.unit(), Layout(c.layout), std::span<const double>(c.values));
    EXPECT_EQ(out.bytes(), c.expected);
  }
}

TEST(WriteStatement, MixedValuesAndOneAtATimeGiveTheSameBytes) {
  static const Layout kLayout{"(/,' Numero de intervalos de tempo = ',I3,/,/,' Duracao dos intervalos: ',7G10.2,/,/)"};
  const double dur[] = {1, 24, 168};
  testing::CapturedUnit all, one_by_one;
  write(all.unit(), kLayout, 3, std::span<const double>(dur));
  WriteStatement s(one_by_one.unit(), kLayout);
  s << 3;
  for (double d : dur) s << d;
  s.end();
  const char* expected =
      "\r\n Numero de intervalos de tempo =   3\r\n\r\n Duracao dos intervalos:    1.0       24.      0.17E+03\r\n";
  EXPECT_EQ(all.bytes(), expected);
  EXPECT_EQ(one_by_one.bytes(), expected);
}

TEST(WriteStatement, TextItemsTakeTheWholeText) {
  testing::CapturedUnit out;
  std::string title = "Caso 1";
  title.resize(80, ' ');
  write(out.unit(), Layout("(11X,A80)"), title);
  write(out.unit(), Layout("(A,'|')"), "abc");
  EXPECT_EQ(out.bytes(), std::string(11, ' ') + title + "\r\nabc|\r\n");
}

TEST(WriteStatement, ANextStatementAfterDollarContinuesTheScreenLine) {
  testing::CapturedUnit out(-1);
  write(out.unit(), Layout("(' Arquivo:____',$)"));
  write(out.unit(), Layout("(21X,'Convergencia',I3)"), 7);
  EXPECT_EQ(out.bytes(), " Arquivo:____                     Convergencia  7\r\n");
}

TEST(WriteStatement, ValuesLeftWithoutADataItemAreError105) {
  testing::CapturedUnit out;
  try {
    write(out.unit(), Layout("('no data item')"), 1.0);
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.number, 105);
    EXPECT_EQ(e.message(),
              "there is no data-edit-descriptor to match a data-item in the I/O list, unit 4, file capture.res");
  }
}

TEST(WriteStatement, ARefusedWriteIsError38) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  OutputUnit unit(4, "full.res", full, true);
  try {
    for (int i = 0; i < 100000; ++i) write(unit, Layout("(5D16.4)"), 1.0, 2.0);
    unit.flush();
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.number, 38);
    EXPECT_EQ(e.message(), "error during write, unit 4, file full.res");
    EXPECT_EQ(e.where, "  the device refused the write: No space left on device");
  }
}

TEST(FreeForm, OneBlankThenTheText) {
  testing::CapturedUnit out;
  write_free(out.unit(), " vetor c");
  write_free(out.unit(), "Observation Matrix");
  write_free(out.unit(), "");
  EXPECT_EQ(out.bytes(), "  vetor c\r\n Observation Matrix\r\n \r\n");
}

}  // namespace
}  // namespace talvore::recordio
