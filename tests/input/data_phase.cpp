/*
 * Runs the program's data phase on a study given as a file or as text, and returns what it
 * produced: the title and data read, the model if asked for, the report text, the last line read,
 * and any I/O error or rejection thrown. Both entry points go through run_unit, which writes the
 * report into a temporary stream and reads it back afterwards. The rest builds study text. Each
 * field is right-justified in ten columns, eight fields to a line, and each record's lines are
 * kept in a DadFile and joined with CRLF.
 */
#include "input/data_phase.hpp"

#include <cstdio>

#include "input/read_data.hpp"
#include "recordio/input_unit.hpp"
#include "recordio/layout.hpp"
#include "recordio/output_unit.hpp"
#include "recordio/read_statement.hpp"

namespace talvore::testing {

namespace {

PhaseResult run_unit(recordio::InputUnit& data, bool build) {
  static const recordio::Layout kTitle{"(A80)"};
  PhaseResult result;
  std::FILE* stream = std::tmpfile();
  {
    // The inner block ends the report's lifetime before the stream is rewound and read back, so
    // what it wrote is already in the stream.
    recordio::OutputUnit report(4, "teste.res", stream, false);
    try {
      recordio::read(data, kTitle, result.md.title);
      input::read_data(data, report, result.md);
      if (build) model::build_model(result.md, result.model, report);
    } catch (const recordio::IoError& e) {
      result.io_error = e;
    } catch (const input::DataRejected& e) {
      result.rejected = e;
    }
    report.flush();
  }
  result.last_line = data.line_number();
  std::rewind(stream);
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) result.report.append(buffer, got);
  std::fclose(stream);
  return result;
}

std::string field(const std::string& text) {
  // Longer text is kept whole, not cut; "0.5" becomes seven spaces then "0.5".
  return text.size() >= 10 ? text : std::string(10 - text.size(), ' ') + text;
}

std::string fixed(double v, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

}  // namespace

PhaseResult run_file(const std::string& path, bool build) {
  recordio::InputUnit data(3, path);
  return run_unit(data, build);
}

PhaseResult run_text(const std::string& text, bool build) {
  std::FILE* stream = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), stream);
  std::rewind(stream);
  recordio::InputUnit data(3, "teste.dad", stream, true);
  return run_unit(data, build);
}

std::vector<std::string> field_lines(const std::vector<std::string>& fields) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A new line starts every eight fields, so 20 fields give lines of 8, 8 and 4.
    if (i % 8 == 0) lines.emplace_back();
    lines.back() += field(fields[i]);
  }
  return lines;
}

void DadFile::set(int r, const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& f : fields) line += field(f);
  // Replaces everything in record r with one line.
  lines[static_cast<std::size_t>(r)] = {line};
}

std::string DadFile::text() const {
  std::string text;
  for (int r = 1; r <= 16; ++r) {
    for (const std::string& line : lines[static_cast<std::size_t>(r)]) text += line + "\r\n";
  }
  return text;
}

std::vector<std::string> interval_lines(const std::vector<std::string>& durations) {
  // The first line holds the count and then up to seven durations, so 10 intervals give a line of
  // 8 fields and a line of 3.
  constexpr std::size_t kOnFirstLine = 7;
  std::vector<std::string> first{std::to_string(durations.size())};
  std::vector<std::string> rest;
  for (std::size_t k = 0; k < durations.size(); ++k) (k < kOnFirstLine ? first : rest).push_back(durations[k]);
  std::vector<std::string> lines = field_lines(first);
  for (const std::string& line : field_lines(rest)) lines.push_back(line);
  return lines;
}

DadFile make_study(int n) {
  DadFile dad;
  dad.lines[1] = {"Estudo de teste"};
  std::vector<std::string> durations;
  std::vector<std::string> r3;
  for (int k = 1; k <= n; ++k) {
    durations.push_back("8.0");
    r3.push_back(fixed(190.0 + 10.0 * k, 1));
  }
  dad.lines[2] = interval_lines(durations);
  dad.lines[3] = field_lines(r3);
  dad.set(4, {"40", "30"});
  dad.set(5, {"20", "0.0001", "1.0"});
  dad.set(6, {"100.0"});
  dad.set(7, {"100.0", "10.0", "0.02", "20.0", "300.0"});
  dad.set(8, {"0.5", "0.01", "0.0", "250.0", "36.0"});
  dad.set(9, {"1.0", "0.01", "0.02", "0.0001", "0.0002"});
  std::vector<std::string> xext, xini, xlowbd, yini, zini;
  // Sized for n intervals: 6n values per variable record, 2n lower bounds and 5n+1 values in
  // record 13.
  for (int i = 1; i <= 6 * n; ++i) {
    xext.push_back(fixed(1.0 + i / 100.0, 2));
    xini.push_back(fixed(0.5 + i / 100.0, 2));
    zini.push_back(fixed(2.0 + i / 100.0, 2));
  }
  for (int i = 1; i <= 2 * n; ++i) xlowbd.push_back(fixed(-(1.0 + i / 100.0), 2));
  for (int i = 1; i <= 5 * n + 1; ++i) yini.push_back(fixed(i / 1000.0, 3));
  dad.lines[10] = field_lines(xext);
  dad.lines[11] = field_lines(xini);
  dad.lines[12] = field_lines(xlowbd);
  dad.lines[13] = field_lines(yini);
  dad.lines[14] = field_lines(zini);
  dad.set(15, {"0.95", "1.E-6", "60", "1000000.0", "0.1", "1.E-9", "1.E-12", "1.0"});
  dad.set(16, {"1"});
  return dad;
}

}  // namespace talvore::testing
