// talvore-study --toml as a user runs it: every example data file becomes a
// study file that talvore solves to the data file's own schedule; the
// template's study file byte for byte; and the refusals, each with its words
// and status, nothing written.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "input/read_data.hpp"
#include "recordio/input_unit.hpp"
#include "recordio/interruption.hpp"
#include "recordio/output_unit.hpp"
#include "recordio/units.hpp"
#include "studywriter/tool_run.hpp"
#include "support/run_program.hpp"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string out, err;
};

// `program` with `arguments` in `dir`, within a time bound (a FIFO read by
// mistake would hold it).
ToolRun run_in(const fs::path& dir, const std::string& program, const std::string& arguments) {
  const std::string command = "cd '" + dir.string() + "' && timeout -s KILL 60 '" + program + "' " + arguments +
                              " > tool.out 2> tool.err";
  ToolRun r;
  const int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_file((dir / "tool.out").string());
  r.err = read_file((dir / "tool.err").string());
  return r;
}

ToolRun study_tool(const fs::path& dir, const std::string& arguments) {
  return run_in(dir, TALVORE_STUDY_EXE, arguments);
}

fs::path example(const std::string& name) { return fs::path(TALVORE_SOURCE_DIR) / "examples" / name; }

// --- The same schedule -------------------------------------------------------------

// The results of a system study's report: the schedule's rows
// (3X,I5,2X,6G12.5) — interval, duration, load, thermal, hydro, losses,
// price — and the water value and the thermal cost of its totals.
struct SystemSchedule {
  std::vector<std::vector<double>> rows;
  double water_value = NAN, thermal_cost = NAN;
};

SystemSchedule system_schedule(const std::string& report) {
  SystemSchedule s;
  std::istringstream in(report);
  bool table = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("($/MWh)") != std::string::npos) {
      table = true;
      continue;
    }
    std::istringstream fields(line);
    std::vector<double> row;
    for (double x; fields >> x;) row.push_back(x);
    if (table && row.size() == 7) {
      s.rows.push_back(row);
    } else if (table && !s.rows.empty()) {
      table = false;
    }
    auto after = [&](const char* label) { return std::stod(line.substr(line.find(label) + std::string(label).size())); };
    if (line.find("Valor marginal da agua = ") != std::string::npos) s.water_value = after("agua = ");
    if (line.find("Custo total da geracao termica = ") != std::string::npos) s.thermal_cost = after("termica = ");
  }
  return s;
}

// The data file as talvore reads it (base power and outer tolerance).
input::ModelData data_of(const fs::path& path) {
  recordio::InputUnit data(recordio::unit::data_file, path.string());
  recordio::OutputUnit echo = recordio::OutputUnit::discarding(recordio::unit::report);
  input::ModelData md;
  input::read_title(data, md.title);
  input::read_data(data, echo, md);
  return md;
}

// Half a unit of the last of the 5 significant digits G12.5 prints of `value`.
double half_printed_digit(double value) {
  return value == 0.0 ? 5e-5 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 4);
}

// Every example data file, converted, read by talvore and solved as a system
// study, gives the schedule of its own run: each output within the data
// file's outer tolerance (epsext per unit; 1e-3 MW on a limit, where the data
// file's QP tolerance leaves an output that far inside it) plus the rounding
// of the report's five digits; the losses the same; the prices and the water
// value to 1e-4 relative; the thermal cost to what the outputs' differences
// are worth at the prices. The data file's side comes from talvore-export
// (talvore's numbers bit for bit, with all their digits), the study file's
// from the report of `talvore NAME.toml`.
TEST(TomlConversion, EveryExampleDataFileGivesItsOwnScheduleThroughThePrograms) {
  int converted = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TALVORE_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".dad") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const fs::path dir = fresh_folder("toml-" + name);
    fs::create_directories(dir / "dad");
    fs::copy_file(entry.path(), dir / (name + ".dad"));
    fs::copy_file(entry.path(), dir / "dad" / (name + ".dad"));

    const ToolRun written = study_tool(dir, "--toml " + name + ".dad");
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.err, "");
    const ToolRun system = run_in(dir, TALVORE_EXE, name + ".toml");
    ASSERT_EQ(system.status, 0) << system.err;
    const SystemSchedule ours = system_schedule(read_file((dir / (name + ".res")).string()));
    const ToolRun exported = run_in(dir / "dad", TALVORE_EXPORT_EXE, name + ".dad");
    ASSERT_EQ(exported.status, 0) << exported.err;
    const nlohmann::json dad = nlohmann::json::parse(read_file((dir / "dad" / (name + ".json")).string()));
    const nlohmann::json& schedule = dad["schedule"];

    const std::size_t n = schedule["thermal"].size();
    ASSERT_EQ(ours.rows.size(), n);
    const input::ModelData md = data_of(entry.path());
    const double tolerance = md.epsext * md.pbase;  // MW
    double worth = 0.0, worst_power = 0.0, worst_price = 0.0;
    for (std::size_t t = 0; t < n; ++t) {
      SCOPED_TRACE(::testing::Message() << "interval " << t + 1);
      const std::vector<double>& row = ours.rows[t];
      const double thermal = schedule["thermal"][t], hydro = schedule["hydro"][t], losses = schedule["losses"][t];
      const bool on_limit = schedule["thermal_max_binds"][t].get<bool>() ||
                            schedule["thermal_min_binds"][t].get<bool>() ||
                            schedule["hydro_max_binds"][t].get<bool>() || schedule["hydro_min_binds"][t].get<bool>();
      const double allowed = on_limit ? std::max(tolerance, 1e-3) : tolerance;
      EXPECT_NEAR(row[3], thermal, allowed + half_printed_digit(row[3]));
      EXPECT_NEAR(row[4], hydro, allowed + half_printed_digit(row[4]));
      EXPECT_NEAR(row[5], losses, std::max(tolerance, 1e-3) + half_printed_digit(row[5]));
      const double price = schedule["price"][t];
      EXPECT_NEAR(row[6], price, 1e-4 * std::fabs(price) + half_printed_digit(row[6]));
      worth += std::fabs(schedule["lambda"][t].get<double>()) * std::max(tolerance, 1e-3);
      worst_power = std::max({worst_power, std::fabs(row[3] - thermal), std::fabs(row[4] - hydro)});
      worst_price = std::max(worst_price, std::fabs(row[6] - price) / std::fabs(price));
    }
    std::printf("%-10s outputs within %.2g MW as printed (epsext %.2g MW), prices within %.2g\n", name.c_str(),
                worst_power, tolerance, worst_price);
    const double value = dad["totals"]["water_value"];
    EXPECT_NEAR(ours.water_value, value, 1e-4 * std::fabs(value) + half_printed_digit(ours.water_value));
    const double cost = dad["totals"]["thermal_cost"];
    EXPECT_NEAR(ours.thermal_cost, cost, worth + 0.5 * std::pow(10.0, std::floor(std::log10(cost)) - 6));
    ++converted;
  }
  EXPECT_GE(converted, 8);
}

// --- The file ------------------------------------------------------------------------

// The template's study file, byte for byte: its comments (the data file's
// name, the units, what maps to what and what is not carried over), the
// title, the two intervals of 12 h, the losses of record 9 in MW, the two
// units, the water target and the settings carried over (read line by line
// against docs/study-file.md and docs/data-file.md before it went in).
TEST(TomlConversion, TheTemplatesStudyFile) {
  const fs::path dir = fresh_folder("toml-template");
  fs::copy_file(example("modelo.dad"), dir / "modelo.dad");
  const ToolRun run = study_tool(dir, "--toml modelo.dad");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "talvore-study: wrote modelo.toml (2 intervals)\n");
  EXPECT_EQ(read_file((dir / "modelo.toml").string()),
            read_file(std::string(TALVORE_TEST_DIR) + "/studywriter/expected/modelo.toml"));
}

// A title that is not UTF-8 (a data file typed in Latin-1, as the data
// files' own texts are) is read as Latin-1, with a warning.
TEST(TomlConversion, ALatinOneTitle) {
  const fs::path dir = fresh_folder("toml-latin1");
  std::string text = read_file(example("um.dad").string());
  text.replace(0, text.find('\n'), "Simula\xe7\xe3o de uma ponta");
  std::ofstream(dir / "ponta.dad", std::ios::binary) << text;
  const ToolRun run = study_tool(dir, "--toml ponta.dad");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "talvore-study: wrote ponta.toml (1 interval)\n");
  EXPECT_EQ(run.err,
            "talvore-study: warning: the title of ponta.dad is not UTF-8: its bytes from 0x80 on were read as "
            "Latin-1\n");
  EXPECT_NE(read_file((dir / "ponta.toml").string()).find("title = \"Simula\xc3\xa7\xc3\xa3o de uma ponta\"\n"),
            std::string::npos);
}

// --- Refusals --------------------------------------------------------------------------

struct Refusal {
  const char* name;
  void (*prepare)(const fs::path& dir);  // the folder holds modelo.dad; makes the case
  const char* arguments;
  int status;
  const char* message;  // standard error
  const char* kept;     // a file whose bytes must stay "keep me\n", or null
};

void keep(const fs::path& file) { std::ofstream(file) << "keep me\n"; }

class TomlRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(TomlRefusal, NothingIsWritten) {
  const Refusal& c = GetParam();
  const fs::path dir = fresh_folder(std::string("toml-refusal-") + c.name);
  fs::copy_file(example("modelo.dad"), dir / "modelo.dad");
  c.prepare(dir);
  std::vector<std::string> before;
  for (const auto& e : fs::directory_iterator(dir)) before.push_back(e.path().filename().string());
  const ToolRun run = study_tool(dir, c.arguments);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, c.message);
  std::vector<std::string> after;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != "tool.out" && e.path().filename() != "tool.err")
      after.push_back(e.path().filename().string());
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);  // no new file, no temporary file left
  if (c.kept != nullptr) {
    EXPECT_EQ(read_file((dir / c.kept).string()), "keep me\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TomlRefusal,
    ::testing::Values(
        Refusal{"Exists", [](const fs::path& d) { keep(d / "modelo.toml"); }, "--toml modelo.dad", 1,
                "talvore-study: modelo.toml exists; give --force to replace it\n", "modelo.toml"},
        Refusal{"NamedOutputExists", [](const fs::path& d) { keep(d / "novo.toml"); }, "--toml modelo.dad novo.toml",
                1, "talvore-study: novo.toml exists; give --force to replace it\n", "novo.toml"},
        Refusal{"DataFileIsAFifo", [](const fs::path& d) { ::mkfifo((d / "fila.dad").c_str(), 0600); },
                "--toml fila.dad", 1,
                "talvore-study: the data file fila.dad is a FIFO (named pipe), not a regular file: it was not read "
                "and nothing was written; copy it into a regular file and run again\n",
                nullptr},
        Refusal{"OutputIsAFifo", [](const fs::path& d) { ::mkfifo((d / "modelo.toml").c_str(), 0600); },
                "--toml --force modelo.dad", 1,
                "talvore-study: the output modelo.toml is a FIFO (named pipe), not a regular file: nothing was "
                "written; remove or rename it and run again\n",
                nullptr},
        Refusal{"DataFileDoesNotRead",
                [](const fs::path& d) {
                  std::string text = read_file((d / "modelo.dad").string());
                  text.replace(text.find("      10.0      0.02"), 10, "      1O.0");
                  std::ofstream(d / "modelo.dad") << text;
                },
                "--toml modelo.dad", 1,
                "talvore-study: the data file modelo.dad cannot be read: input conversion error, unit 3, file "
                "modelo.dad, at line 7, columns 11-20, record 7: thermal unit (c0, c1, qqq, ptmin, ptmax): \"1O.0\"; "
                "nothing was written\n",
                nullptr},
        Refusal{"DataFileEndsEarly",
                [](const fs::path& d) {
                  const std::string text = read_file((d / "modelo.dad").string());
                  std::ofstream(d / "modelo.dad") << text.substr(0, text.find("        40"));
                },
                "--toml modelo.dad", 1,
                "talvore-study: the data file modelo.dad cannot be read: end-of-file during read, unit 3, file "
                "modelo.dad, at line 4, record 4: dimension parameters (ncdim, nrdim): the file has no more lines; "
                "nothing was written\n",
                nullptr},
        Refusal{"NoDataFile", [](const fs::path&) {}, "--toml nada.dad", 1,
                "talvore-study: cannot read nada.dad: No such file or directory\n", nullptr},
        Refusal{"OutputIsTheDataFile", [](const fs::path&) {}, "--toml --force modelo.dad modelo.dad", 1,
                "talvore-study: the output modelo.dad is the data file itself\n", nullptr},
        Refusal{"TitleWithAControlCharacter",
                [](const fs::path& d) {
                  std::string text = read_file((d / "modelo.dad").string());
                  text[6] = '\x1b';
                  std::ofstream(d / "modelo.dad") << text;
                },
                "--toml modelo.dad", 1,
                "talvore-study: the title of modelo.dad holds a control character (such as a tab), which a study "
                "file's title cannot: edit record 1 and run again; nothing was written\n",
                nullptr},
        Refusal{"NoName", [](const fs::path&) {}, "--toml", 2,
                "usage: talvore-study [--force] DESCRIPTION [OUTPUT.dad]\n"
                "       talvore-study --toml [--force] DATA.dad [OUTPUT.toml]\n"
                "       talvore-study --version\n",
                nullptr}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// With --force the old file is replaced whole, by the same text a new one gets.
TEST(TomlConversion, ForceReplacesTheOldFile) {
  const fs::path dir = fresh_folder("toml-force");
  fs::copy_file(example("modelo.dad"), dir / "modelo.dad");
  keep(dir / "modelo.toml");
  const ToolRun run = study_tool(dir, "--force --toml modelo.dad");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file((dir / "modelo.toml").string()),
            read_file(std::string(TALVORE_TEST_DIR) + "/studywriter/expected/modelo.toml"));
}

// Ctrl-C or kill while the data file is read: status 128 + the signal, no
// study file, the old one (with --force) as it was.
TEST(TomlConversion, InterruptedWritesNothing) {
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "over an old file, with --force" : "a new file");
    const fs::path dir = fresh_folder("toml-interrupted");
    fs::copy_file(example("modelo.dad"), dir / "modelo.dad");
    if (force) keep(dir / "modelo.toml");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    recordio::note_interrupt(SIGTERM);
    const int status =
        studywriter::run_study_writer(dir / "modelo.dad", dir / "modelo.toml", force, out, err,
                                      studywriter::Writes::study_file);
    recordio::forget_interrupt();
    EXPECT_EQ(status, 143);
    std::rewind(err);
    char text[256] = "";
    const std::size_t got = std::fread(text, 1, sizeof text - 1, err);
    EXPECT_EQ(std::string(text, got), "talvore-study: interrupted (signal 15): nothing was written\n");
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(fs::exists(dir / "modelo.toml"), force);
    if (force) {
      EXPECT_EQ(read_file((dir / "modelo.toml").string()), "keep me\n");
    }
  }
}

}  // namespace
}  // namespace talvore::testing
