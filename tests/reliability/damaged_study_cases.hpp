#pragma once
// The damaged-study table: the example study examples/tres.dad damaged in
// every way a user can damage a data file: cut after every record and inside
// multi-line records, bad characters and out-of-range integers in a field of
// every record, an empty file, blank lines, CR-only line ends, huge lines,
// and legal but extreme values; each case with the diagnostic, exit status
// and report talvore ends with. The study has 3 intervals and 23 lines; its
// report and console are tests/examples/tres/expected.res and expected.console.
//
// Used by the reliability tests (talvore) and the export tests
// (talvore-export on the same damaged files).

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace talvore::damaged_study {

namespace fs = std::filesystem;
using testing::read_file;

inline std::string source(const std::string& relative) { return std::string(TALVORE_SOURCE_DIR) + "/" + relative; }

inline const std::string& study_text() {
  static const std::string text = read_file(source("examples/tres.dad"));
  return text;
}
inline const std::string& good_report() {
  static const std::string text = read_file(source("tests/examples/tres/expected.res"));
  return text;
}
inline const std::string& good_console() {
  static const std::string text = read_file(source("tests/examples/tres/expected.console"));
  return text;
}

// The study's lines, without their CR LF.
inline std::vector<std::string> study_lines() {
  std::vector<std::string> lines;
  const std::string& text = study_text();
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

inline std::string joined(const std::vector<std::string>& lines, std::size_t count, const std::string& end = "\r\n") {
  std::string text;
  for (std::size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + end;
  return text;
}

// First line of every record in tres.dad: n = 3 gives records 10, 11 and 14
// of 18 values (three lines of 8, 8 and 2), record 12 of 6 values (one line),
// record 13 of 16 values (two lines). Entry 17 is one past the last line.
inline constexpr int kFirstLine[18] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 16, 17, 19, 22, 23, 24};

inline int record_of_line(int line) {
  int r = 1;
  while (kFirstLine[r + 1] <= line) ++r;
  return r;
}

// The report of a run that stops while reading record r: the banner and the
// echo of the records before r, up to the first line end of r's echo. The
// cut points are the echo layouts' leading empty lines before their first
// text; records 2 and 3 are echoed together after record 3; the headings of
// records 13 and 14 (a text line and two empty lines) come before their reading.
inline std::string report_before_record(int r) {
  const std::string& good = good_report();
  if (r == 1) return "";
  auto before = [&](const std::string& text) { return good.substr(0, good.find(text)); };
  auto after_heading = [&](const std::string& heading) { return good.substr(0, good.find(heading) + heading.size() + 6); };
  switch (r) {
    case 2:
    case 3: return before("\r\n Numero de intervalos de tempo");
    case 4: return before("\r\n\r\n Numero de restricoes");
    case 5: return before("\r\n\r\n No. max. de iteracoes externas");
    case 6: return before("\r\n\r\n Potencia base");
    case 7: return before("\r\n\r\n Dados da unidade termica");
    case 8: return before("\r\n\r\n Dados da unidade hidraulica");
    case 9: return before("\r\n\r\nFormula Geral das Perdas");
    case 10: return before("\r\n\r\n Val. inic. para variaveis primais do laco externo");
    case 11: return before("\r\n\r\n Val. inic. para var. primais do laco interno");
    case 12: return before("\r\n\r\n Limites inferiores para potencias geradas");
    case 13: return after_heading(" Valores iniciais para variaveis duais");
    case 14: return after_heading(" Valores iniciais para variaveis de folga duais");
    case 15: return before("\r\n\r\n rho = ");
    case 16: return before("\r\n\r\n iprint = ");
  }
  return good;
}

inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

inline const std::string kTitle = "Tres intervalos de 6 horas - ponta no segundo intervalo";
inline std::string padded_title(const std::string& title) { return (title + std::string(80, ' ')).substr(0, 80); }

// The report with another title (in the banner and over the results).
inline std::string with_title(std::string report, const std::string& title) {
  const std::string from = padded_title(kTitle);
  const std::string to = padded_title(title);
  for (std::size_t at = report.find(from); at != std::string::npos; at = report.find(from, at + to.size()))
    report.replace(at, from.size(), to);
  return report;
}

// How the diagnostics name each record of the data file, with its fields.
inline const char* const kRecordNames[17] = {
    "",
    "record 1: title",
    "record 2: intervals and their durations (nint, dur)",
    "record 3: loads (load)",
    "record 4: dimension parameters (ncdim, nrdim)",
    "record 5: outer loop (maxext, epsext, rhoext)",
    "record 6: base power (pbase)",
    "record 7: thermal unit (c0, c1, qqq, ptmin, ptmax)",
    "record 8: hydro unit (a0, a1, phmin, phmax, vtot)",
    "record 9: transmission losses (zeta_0, zeta_t, zeta_h, gamma_t, gamma_h)",
    "record 10: outer starting point (xext)",
    "record 11: inner starting point (xini)",
    "record 12: lower bounds of the generation steps (xlowbd)",
    "record 13: starting duals (yini)",
    "record 14: starting dual slacks (zini)",
    "record 15: solver settings (rho, epsln, maxit, bigm, sigma, epslnp, epslngiv, mu0)",
    "record 16: trace level (iprint)",
};

// The diagnostics of a bad field and of an early end: the line (and the
// columns) and the record that was being read from it.
inline std::string conversion(int line, int field, const std::string& text) {
  return "talvore: severe (64): input conversion error, unit 3, file tres.dad\n  at line " + std::to_string(line) +
         ", columns " + std::to_string(10 * field - 9) + "-" + std::to_string(10 * field) + ", " +
         kRecordNames[record_of_line(line)] + ": \"" + text + "\"\n";
}
inline std::string end_of_file(int line) {
  return "talvore: severe (24): end-of-file during read, unit 3, file tres.dad\n  at line " + std::to_string(line) +
         ", " + kRecordNames[record_of_line(line)] + ": the file has no more lines\n";
}

// ---- The table ----------------------------------------------------------------

enum class Expect {
  exact,    ///< status, diagnostics and report exactly as given
  orderly,  ///< no diagnostics, the report starts with `report` and ends at an orderly stop whose exit
            ///< status it has: 0 with a schedule, 2 after a QP failure, 3 at the outer iteration limit
};

struct Case {
  std::string name;
  std::string data;
  Expect expect;
  int status = 0;
  std::string diagnostics;
  std::string report;   ///< exact: the whole report; orderly: its beginning
  std::string ending;   ///< orderly: the report's last bytes, or empty for any orderly stop
  std::string console;  ///< when not empty: the whole console
  std::string contains; ///< when not empty: a text the report holds
};

// The lines with field k (1-based, 10 columns) of line L (1-based) replaced by `text`, right-justified.
inline std::string with_field(int line, int field, const std::string& text) {
  std::vector<std::string> lines = study_lines();
  std::string& l = lines[static_cast<std::size_t>(line - 1)];
  const std::size_t first = static_cast<std::size_t>(10 * (field - 1));
  if (l.size() < first + 10) l.resize(first + 10, ' ');
  l.replace(first, 10, std::string(10 - text.size(), ' ') + text);
  return joined(lines, lines.size());
}

inline Case stops_at(std::string name, std::string data, int record, std::string diagnostics, int status) {
  return {std::move(name), std::move(data), Expect::exact, status, std::move(diagnostics), report_before_record(record), "", "", ""};
}

inline Case runs_as_good(std::string name, std::string data, std::string report = good_report()) {
  return {std::move(name), std::move(data), Expect::exact, 0, "", std::move(report), "", good_console(), ""};
}

inline Case orderly(std::string name, std::string data, int record, std::string ending = "", std::string diagnostics = "") {
  return {std::move(name),   std::move(data), Expect::orderly, 0, std::move(diagnostics), report_before_record(record),
          std::move(ending), "",              ""};
}

// The data check's warnings, for a run that converges all the same.
inline std::string warnings_only(const std::vector<std::string>& warnings) {
  std::string text;
  for (const std::string& w : warnings) text += "talvore: warning: " + w + ", file tres.dad\n";
  return text;
}

// The data check's warnings, then the line that blames them for a run without a schedule.
inline std::string warned(const std::vector<std::string>& warnings) {
  return warnings_only(warnings) + "talvore: warning: the run ended without a schedule: the warning" + (warnings.size() > 1 ? "s" : "") +
         " above " + (warnings.size() > 1 ? "are" : "is") + " its likely cause, file tres.dad\n";
}

inline const std::string kLimitEnd = " Numero de iteracoes externas excede limite: kext = ";
inline const std::string kQpFailureEnd = std::string(80, '*') + "\r\n\r\n\r\n";
inline const std::string kConvergedEnd = "  " + std::string(82, '=') + "\r\n\r\n\r\n";

inline std::vector<Case> cases() {
  std::vector<Case> all;
  const std::vector<std::string> lines = study_lines();

  // Cut after every record: the next record finds no line.
  all.push_back(stops_at("EmptyFile", "", 1, end_of_file(1), 24));
  for (int r = 1; r <= 15; ++r) {
    const int end = kFirstLine[r + 1] - 1;
    all.push_back(stops_at("CutAfterRecord" + std::to_string(r), joined(lines, static_cast<std::size_t>(end)), r + 1,
                           end_of_file(end + 1), 24));
  }
  // Cut inside the multi-line records 10, 11, 13 and 14.
  for (int end : {10, 11, 13, 14, 17, 19, 20}) {
    all.push_back(stops_at("CutInsideRecord" + std::to_string(record_of_line(end)) + "AfterLine" + std::to_string(end),
                           joined(lines, static_cast<std::size_t>(end)), record_of_line(end), end_of_file(end + 1), 24));
  }
  // The file ends inside line 11 without a line end: that part is a record
  // (its missing columns blank), and record 10 needs line 12.
  all.push_back(stops_at("EndsInsideALine", joined(lines, 10) + lines[10].substr(0, 25), 10, end_of_file(12), 24));
  // A last line without its line end, or ended by CR alone, is still a record.
  all.push_back(runs_as_good("LastLineWithoutLineEnd", joined(lines, lines.size() - 1) + lines.back()));
  all.push_back(runs_as_good("LastLineEndedByCarriageReturn", joined(lines, lines.size() - 1) + lines.back() + "\r"));

  // Bad characters in a numeric field of every record (record 1 is text):
  // the first field of each record, and a field on a continuation line of
  // the multi-line records.
  struct Spot {
    int line, field;
  };
  std::vector<Spot> spots;
  for (int r = 2; r <= 16; ++r) spots.push_back({kFirstLine[r], 1});
  for (Spot s : {Spot{12, 2}, Spot{15, 1}, Spot{18, 8}, Spot{21, 2}, Spot{22, 3}, Spot{3, 3}, Spot{2, 4}})
    spots.push_back(s);
  // The diagnostic shows the field without its blanks, a tab escaped as \x09.
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } kBad[] = {{"Letter", "      1.5x", "1.5x"}, {"Tab", "       1\t5", "1\\x095"}, {"SecondPoint", "     1.2.5", "1.2.5"}};
  for (Spot s : spots) {
    for (const auto& bad : kBad) {
      const int r = record_of_line(s.line);
      all.push_back(stops_at(std::string(bad.name) + "InRecord" + std::to_string(r) + "Line" + std::to_string(s.line) +
                                 "Field" + std::to_string(s.field),
                             with_field(s.line, s.field, bad.text), r, conversion(s.line, s.field, bad.shown),
                             64));
    }
  }
  // Integers outside the 4-byte range in the integer fields (records 2, 4, 5,
  // 15, 16); ten columns hold no negative one.
  for (Spot s : {Spot{2, 1}, Spot{4, 1}, Spot{4, 2}, Spot{5, 1}, Spot{22, 3}, Spot{23, 1}}) {
    const int r = record_of_line(s.line);
    for (const std::string& big : {std::string("2147483648"), std::string("9999999999")}) {
      all.push_back(stops_at("OutOfRangeInteger" + big.substr(0, 2) +
                                 "InRecord" + std::to_string(r) + "Field" + std::to_string(s.field),
                             with_field(s.line, s.field, big), r, conversion(s.line, s.field, big), 64));
    }
  }
  // The largest integers are legal: both limits print as asterisks in their narrow echo fields.
  // Both draw the data check's warning: no study needs as many.
  all.push_back(runs_as_good("LargestMaxit", with_field(22, 3, "2147483647"),
                             replaced(good_report(), "maxit=    60", "maxit= *****")));
  all.back().diagnostics = warnings_only(
      {"maxit 2147483647 is more inner steps than any quadratic programme needs (at most 1000), record 15"});
  all.push_back(runs_as_good("LargestMaxext", with_field(5, 1, "2147483647"),
                             replaced(good_report(), "externas =  25", "externas = ***")));
  all.back().diagnostics =
      warnings_only({"maxext 2147483647 is more outer iterations than any study needs (at most 1000), record 5"});
  // The dimension parameters are echoed and otherwise unused: the largest
  // ones (whose sum is beyond the integers) print as asterisks.
  {
    std::vector<std::string> l = lines;
    l[3] = "21474836472147483647";
    all.push_back(runs_as_good("LargestDimensionParameters", joined(l, l.size()),
                               replaced(replaced(good_report(), "restricoes =  40", "restricoes = ***"),
                                        "restricoes = 30", "restricoes =***")));
  }

  // The title takes any character; fields after the last value a record needs are never converted.
  all.push_back(runs_as_good("TabAndLetterInTitle", joined({"Tres\tintervalos de 6 horas - ponta no segundo intervalo"}, 1) +
                                                         joined(std::vector<std::string>(lines.begin() + 1, lines.end()), 99),
                             with_title(good_report(), "Tres\tintervalos de 6 horas - ponta no segundo intervalo")));
  all.push_back(runs_as_good("LetterAfterRecord4", with_field(4, 8, "x")));
  all.push_back(runs_as_good("LetterAfterRecord7", with_field(7, 6, "zz")));
  all.push_back(runs_as_good("TextAfterRecord16", with_field(23, 2, "abc")));

  // Only blank lines: a blank title, then no intervals (rejected, status 1).
  std::string blank_lines;
  for (int k = 0; k < 40; ++k) blank_lines += "\r\n";
  Case blanks = stops_at("OnlyBlankLines", blank_lines, 2,
                         "talvore: error: number of time intervals 0 is outside 1 to 168, unit 3, file tres.dad\n", 1);
  blanks.report = with_title(blanks.report, "");
  all.push_back(blanks);
  // CR-only line ends: the whole file is one record, the title its first 80
  // bytes; record 2 finds no second line.
  all.push_back(runs_as_good("LineFeedLineEnds", joined(lines, lines.size(), "\n")));
  const std::string cr_only = joined(lines, lines.size(), "\r");
  Case cr = stops_at("CarriageReturnLineEnds", cr_only, 2, end_of_file(2), 24);
  cr.report = with_title(cr.report, cr_only.substr(0, 80));
  all.push_back(cr);

  // Huge lines: a title of 2 MiB (its first 80 characters are the title),
  // 2 MiB after the eight fields of a line of record 10, 2 MiB after the
  // last field of the file with no line end.
  const std::string huge(2u << 20, '7');
  all.push_back(runs_as_good("HugeTitleLine", joined({huge}, 1) + joined(std::vector<std::string>(lines.begin() + 1, lines.end()), 99),
                             with_title(good_report(), huge.substr(0, 80))));
  {
    std::vector<std::string> l = lines;
    l[9] += huge;
    all.push_back(runs_as_good("HugeLineInRecord10", joined(l, l.size())));
  }
  all.push_back(runs_as_good("HugeLastLineWithoutLineEnd", joined(lines, lines.size() - 1) + lines.back() + huge));

  // Legal but extreme values. Zero prints without a sign, so a negative
  // zero starting dual changes no byte; an infinite or NaN bigm (echoed,
  // never used) changes only its echo field, and draws the data check's warning.
  all.push_back(runs_as_good("NegativeZeroDual", with_field(17, 1, "-0.0")));
  all.push_back(runs_as_good("InfiniteBigm", with_field(22, 4, "1.0D+999"),
                             replaced(good_report(), "bigm = 0.1000D+07", "bigm =   Infinity")));
  all.back().diagnostics = warnings_only({"bigm is not a finite number (Infinity), record 15"});
  all.push_back(runs_as_good("NegativeInfiniteBigm", with_field(22, 4, "-Inf"),
                             replaced(good_report(), "bigm = 0.1000D+07", "bigm =  -Infinity")));
  all.back().diagnostics = warnings_only({"bigm is not a finite number (-Infinity), record 15"});
  all.push_back(runs_as_good("NaNBigm", with_field(22, 4, "NaN"),
                             replaced(good_report(), "bigm = 0.1000D+07", "bigm =        NaN")));
  all.back().diagnostics = warnings_only({"bigm is not a finite number (NaN), record 15"});
  // maxit = -1: the first QP stops at its first check, k = 0 > maxit.
  all.push_back(orderly("MaxitMinusOne", with_field(22, 3, "-1"), 15, kQpFailureEnd));
  all.back().contains = "Convergencia do Prob. PQ Nao Obtida em  0 Iteracoes";
  // maxext = 0: the limit stops the loop after the first outer iteration (the study needs three).
  all.push_back(orderly("MaxextZero", with_field(5, 1, "0"), 5, kLimitEnd + "  1\r\n\r\n\r\n"));
  // Loads no schedule can serve and a negative duration: the data check
  // warns before the solve, which fails. The two units of tres deliver, net
  // of the losses 1.5 + 0.012 pt + 0.018 ph + 0.00006 pt^2 + 0.000125 ph^2,
  // from 30 + 10 - (1.5 + 0.36 + 0.18 + 0.054 + 0.0125) = 37.8935 MW (both at
  // their minimum) to 280 + 220 - (1.5 + 3.36 + 3.96 + 4.704 + 6.05) = 480.426 MW.
  const std::string kUnmet = " MW cannot be met: the two units deliver 37.8935 to 480.426 MW net of losses, interval 1, record 3";
  // So large that the solver's products overflow: a second warning.
  all.push_back(orderly("HugeLoad", with_field(3, 1, "1.E300"), 2, "",
                        warned({"load 1e+300" + kUnmet, "load of interval 1 in per unit (load / pbase) is too large "
                                                        "(1e+298): its square is not a finite number, record 3"})));
  all.push_back(orderly("NegativeZeroLoad", with_field(3, 1, "-0"), 2, "", warned({"load 0" + kUnmet})));
  all.push_back(orderly("NegativeDuration", with_field(2, 2, "-6.0"), 2, "",
                        warned({"duration -6 h is not positive, interval 1, record 2"})));
  all.push_back(orderly("DenormalStartingSlack", with_field(19, 1, "1.E-320"), 14));
  // 1e-320 reads as its nearest double, a denormal, which the program's
  // floating-point mode (denormal operands taken as zero) treats as zero
  // everywhere, its echo included.
  all.push_back(orderly("DenormalGivensTolerance", with_field(22, 7, "1.E-320"), 15));
  all.back().contains = " epslngiv = 0.0000D+00  mu0 = 0.1000D+01";
  all.push_back(orderly("RhoOne", with_field(22, 1, "1.0"), 15));
  all.push_back(orderly("RhoTwo", with_field(22, 1, "2.0"), 15));
  all.push_back(orderly("SigmaZero", with_field(22, 5, "0.0"), 15));
  all.push_back(orderly("SigmaNegative", with_field(22, 5, "-0.5"), 15));
  all.push_back(orderly("ZeroStartingSlacks", with_field(19, 1, "0.0"), 14));
  // iprint = 99 traces more but solves the same programmes: same console, same results.
  all.push_back(orderly("Iprint99", with_field(23, 1, "99"), 16, kConvergedEnd));
  all.back().console = good_console();
  return all;
}

inline void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

}  // namespace talvore::damaged_study
