// Studies the reader refuses: each row a small study file (and the CSV files
// beside it) and the exact message, with the file, the line and the key.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "study_folder.hpp"

namespace talvore::testing {
namespace {

// Two intervals and one thermal unit: a study the reader takes (lines 1 to 9).
const std::string kStudy =
    "[horizon]\n"                        // 1
    "durations = [2.0, 2.0]\n"           // 2
    "load = [100.0, 120.0]\n"            // 3
    "\n"                                 // 4
    "[[thermal]]\n"                      // 5
    "name = \"steam\"\n"                 // 6
    "cost = [10.0, 2.0, 0.01]\n"         // 7
    "min = 10.0\n"                       // 8
    "max = 200.0\n";                     // 9

// A plant with a reservoir, to follow kStudy (its [[hydro]] on line 10).
std::string reservoir_plant(const std::string& name, const std::string& reservoir_keys) {
  return "[[hydro]]\n"                         // 10
         "name = \"" + name + "\"\n"           // 11
         "discharge = [1.0, 0.1, 0.0]\n"       // 12
         "min = 0.0\n"                         // 13
         "max = 50.0\n"                        // 14
         "[hydro.reservoir]\n"                 // 15
         "initial = 100.0\n"                   // 16
         "min = 50.0\n"                        // 17
         "max = 150.0\n"                       // 18
         "inflow = 1.0\n" +                    // 19
         reservoir_keys;                       // 20 ...
}

// One refused study. name is both the test's suffix and the folder it runs in, so it must be
// unique among the rows and hold only letters, digits and underscores. text is the whole study
// file, which the messages call s.toml. message is the expected error, compared whole, including
// file, line and key.
struct BadStudy {
  const char* name;
  std::string text;
  std::string message;
  // Keyed by a path relative to the study. CsvFolder lists "data/x.csv" so that "data" exists as a
  // folder. Rows that leave this empty, such as CsvMissing, count on the CSV file being absent.
  std::map<std::string, std::string> others{};  ///< CSV files beside the study
};

// Googletest prints a parameter with this when a row fails. Only the name is printed, so the long
// study text and message are not dumped into the failure output.
void PrintTo(const BadStudy& row, std::ostream* os) { *os << row.name; }

class RefusedStudy : public ::testing::TestWithParam<BadStudy> {};

// Each row gets a folder of its own, named after the row, so CSV files written for one row are
// never seen by another.
TEST_P(RefusedStudy, GivesItsMessage) {
  const StudyFolder folder(GetParam().name);
  // The messages must match word for word, so any change to the reader's wording, key paths or
  // line counting needs the matching rows updated.
  EXPECT_EQ(reading_error(folder, GetParam().text, GetParam().others), GetParam().message);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  // A from that is not in text marks a failure naming the missing piece, and the text is returned
  // unchanged, so a mistyped row fails here rather than testing an unedited study.
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

const std::string kLoadCsv = "load = { csv = \"load.csv\", column = \"load_MW\" }";

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedStudy,
    ::testing::Values(
        // --- The file itself
        BadStudy{"Syntax", replaced(kStudy, "[100.0, 120.0]", "[100.0,, 120.0]"),
                 "s.toml, line 3: Error while parsing array: expected value or closing ']', saw comma"},
        BadStudy{"KeyTwice", kStudy + "max = 300.0\n",
                 "s.toml, line 10: Error while parsing key-value pair: cannot redefine existing floating-point 'max'"},
        // --- Keys
        BadStudy{"UnknownTopKey", "colour = \"red\"\n" + kStudy,
                 "s.toml, line 1: colour: unknown key; the top level takes title, horizon, losses, thermal, hydro, "
                 "solver"},
        BadStudy{"UnknownUnitKey", kStudy + "ramp = 3.0\n",
                 "s.toml, line 10: thermal[1].ramp: unknown key; [[thermal]] takes name, cost, min, max"},
        BadStudy{"UnknownReservoirKey", kStudy + reservoir_plant("dam", "volume = 3.0\n"),
                 "s.toml, line 20: hydro[1].reservoir.volume: unknown key; [hydro.reservoir] takes initial, final, "
                 "min, max, inflow, spill, downstream, delay, past_release"},
        BadStudy{"MissingHorizon", "[[thermal]]\nname = \"a\"\n", "s.toml: horizon: missing table [horizon]"},
        BadStudy{"MissingKey", replaced(kStudy, "cost = [10.0, 2.0, 0.01]\n", ""),
                 "s.toml, line 5: thermal[1].cost: missing key"},
        BadStudy{"MissingLoad", replaced(kStudy, "load = [100.0, 120.0]\n", ""),
                 "s.toml, line 1: horizon.load: missing key"},
        BadStudy{"MissingIntervals", replaced(kStudy, "durations = [2.0, 2.0]\n", ""),
                 "s.toml, line 1: horizon.durations: missing key; give durations, or intervals with duration"},
        BadStudy{"BothHorizonForms", replaced(kStudy, "load =", "intervals = 2\nload ="),
                 "s.toml, line 3: horizon.intervals: give durations, or intervals with duration, not both"},
        // --- Types
        BadStudy{"TextForNumber", replaced(kStudy, "max = 200.0", "max = \"200\""),
                 "s.toml, line 9: thermal[1].max: must be a number, an array of one value per interval or a CSV "
                 "column { csv = \"FILE\", column = \"NAME\" }, not a string"},
        BadStudy{"NumberForName", replaced(kStudy, "name = \"steam\"", "name = 1"),
                 "s.toml, line 6: thermal[1].name: must be a string (in quotes), not an integer"},
        BadStudy{"TextInArray", replaced(kStudy, "[10.0, 2.0, 0.01]", "[10.0, \"2\", 0.01]"),
                 "s.toml, line 7: thermal[1].cost[2]: must be a number, not a string"},
        BadStudy{"TwoCoefficients", replaced(kStudy, "[10.0, 2.0, 0.01]", "[10.0, 2.0]"),
                 "s.toml, line 7: thermal[1].cost: must be an array of 3 numbers, has 2"},
        BadStudy{"SingleLoad", replaced(kStudy, "load = [100.0, 120.0]", "load = 100.0"),
                 "s.toml, line 3: horizon.load: must be an array of one value per interval or a CSV column, not a "
                 "single number"},
        BadStudy{"ThermalTable", replaced(kStudy, "[[thermal]]", "[thermal]"),
                 "s.toml, line 5: thermal: must be an array of tables, written [[thermal]], not a table"},
        BadStudy{"SpillWord", kStudy + reservoir_plant("dam", "spill = \"yes\"\n"),
                 "s.toml, line 20: hydro[1].reservoir.spill: must be true or false, not a string"},
        BadStudy{"NotFinite", replaced(kStudy, "max = 200.0", "max = inf"),
                 "s.toml, line 9: thermal[1].max: inf is not a finite number"},
        BadStudy{"NotFiniteInArray", replaced(kStudy, "[100.0, 120.0]", "[100.0, nan]"),
                 "s.toml, line 3: horizon.load[2]: nan is not a finite number"},
        BadStudy{"ControlInName", replaced(kStudy, "name = \"steam\"", "name = \"st\\u001bam\""),
                 "s.toml, line 6: thermal[1].name: \"st\\x1bam\" holds a control character (such as a tab or a "
                 "line break)"},
        BadStudy{"EmptyName", replaced(kStudy, "name = \"steam\"", "name = \"\""),
                 "s.toml, line 6: thermal[1].name: is empty"},
        // --- Lengths and values
        BadStudy{"LoadTooLong", replaced(kStudy, "[100.0, 120.0]", "[100.0, 120.0, 90.0]"),
                 "s.toml, line 3: horizon.load: has 3 values, the horizon has 2 intervals"},
        BadStudy{"LimitsTooShort", replaced(kStudy, "min = 10.0", "min = [10.0]"),
                 "s.toml, line 8: thermal[1].min: has 1 value, the horizon has 2 intervals"},
        BadStudy{"NegativeDuration", replaced(kStudy, "[2.0, 2.0]", "[2.0, -1.0]"),
                 "s.toml, line 2: horizon.durations[2]: -1 h is not positive"},
        BadStudy{"ZeroDuration", replaced(kStudy, "durations = [2.0, 2.0]", "intervals = 2\nduration = 0.0"),
                 "s.toml, line 3: horizon.duration: 0 h is not positive"},
        BadStudy{"NoIntervals", replaced(kStudy, "[2.0, 2.0]", "[]"),
                 "s.toml, line 2: horizon.durations: has no values: the horizon needs an interval"},
        BadStudy{"TooManyIntervals", replaced(kStudy, "durations = [2.0, 2.0]", "intervals = 8785\nduration = 1.0"),
                 "s.toml, line 2: horizon.intervals: 8785 is outside 1 to 8784"},
        BadStudy{"NameTwice",
                 replaced(kStudy, "name = \"steam\"", "name = \"river\"") +
                     "[[hydro]]\nname = \"river\"\ndischarge = [1.0, 0.1, 0.0]\nmin = 0.0\nmax = 50.0\nwater = 9.0\n",
                 "s.toml, line 11: hydro[1].name: \"river\" is already the name of thermal[1]"},
        BadStudy{"NoUnits", "[horizon]\nintervals = 2\nduration = 1.0\nload = [1.0, 2.0]\n",
                 "s.toml: the study has no units: give at least one [[thermal]] or [[hydro]]"},
        BadStudy{"TraceFive", kStudy + "[solver]\ntrace = 5\n", "s.toml, line 11: solver.trace: 5 is outside 0 to 4"},
        BadStudy{"TraceReal", kStudy + "[solver]\ntrace = 1.0\n",
                 "s.toml, line 11: solver.trace: must be a whole number (no decimal point), not a floating-point "
                 "number"},
        BadStudy{"UnknownSetting", kStudy + "[solver]\ntol = 1e-6\n",
                 "s.toml, line 11: solver.tol: unknown key; [solver] takes trace, maxext, epsext, maxit, epsln, rho, "
                 "sigma, mu0, epslngiv, epslnp"},
        // --- Hydro plants
        BadStudy{"WaterAndReservoir", kStudy + replaced(reservoir_plant("dam", ""), "[hydro.reservoir]", "water = 4.0\n[hydro.reservoir]"),
                 "s.toml, line 15: hydro[1].water: give water or [hydro.reservoir], not both"},
        BadStudy{"NeitherWaterNorReservoir", kStudy + "[[hydro]]\nname = \"dam\"\ndischarge = [1.0, 0.1, 0.0]\nmin = 0.0\nmax = 50.0\n",
                 "s.toml, line 10: hydro[1]: needs water (the volume to turn over the horizon) or a [hydro.reservoir] "
                 "table"},
        BadStudy{"DownstreamNamesNoPlant", kStudy + reservoir_plant("dam", "downstream = \"wier\"\n"),
                 "s.toml, line 20: hydro[1].reservoir.downstream: no hydro plant is named \"wier\""},
        BadStudy{"DownstreamNamesThermal", kStudy + reservoir_plant("dam", "downstream = \"steam\"\n"),
                 "s.toml, line 20: hydro[1].reservoir.downstream: \"steam\" is thermal[1], not a hydro plant"},
        BadStudy{"DownstreamWithoutReservoir",
                 kStudy + reservoir_plant("dam", "downstream = \"river\"\n") +
                     "[[hydro]]\nname = \"river\"\ndischarge = [1.0, 0.1, 0.0]\nmin = 0.0\nmax = 50.0\nwater = 9.0\n",
                 "s.toml, line 20: hydro[1].reservoir.downstream: \"river\" (hydro[2]) has a water target, no reservoir "
                 "to receive the releases"},
        BadStudy{"DownstreamLoop",
                 kStudy + reservoir_plant("dam", "downstream = \"weir\"\n") + reservoir_plant("weir", "downstream = \"dam\"\n"),
                 "s.toml, line 20: hydro[1].reservoir.downstream: the releases flow round in a loop: \"dam\" -> \"weir\" "
                 "-> \"dam\""},
        BadStudy{"DownstreamItself", kStudy + reservoir_plant("dam", "downstream = \"dam\"\n"),
                 "s.toml, line 20: hydro[1].reservoir.downstream: the releases flow round in a loop: \"dam\" -> \"dam\""},
        BadStudy{"NegativeDelay", kStudy + reservoir_plant("dam", "downstream = \"weir\"\ndelay = -1\n") + reservoir_plant("weir", ""),
                 "s.toml, line 21: hydro[1].reservoir.delay: -1 is negative"},
        BadStudy{"DelayBeyondHorizon", kStudy + reservoir_plant("dam", "downstream = \"weir\"\ndelay = 3\n") + reservoir_plant("weir", ""),
                 "s.toml, line 21: hydro[1].reservoir.delay: 3 is longer than the horizon of 2 intervals"},
        BadStudy{"PastReleaseTooShort",
                 kStudy + reservoir_plant("dam", "downstream = \"weir\"\ndelay = 2\npast_release = [4.0]\n") +
                     reservoir_plant("weir", ""),
                 "s.toml, line 22: hydro[1].reservoir.past_release: has 1 value, one per interval of the delay (2)"},
        BadStudy{"DelayWithoutDownstream", kStudy + reservoir_plant("dam", "delay = 1\n"),
                 "s.toml, line 20: hydro[1].reservoir.delay: needs downstream, the plant whose reservoir receives the "
                 "releases"},
        BadStudy{"LinkInBothTables",
                 kStudy + replaced(reservoir_plant("dam", "downstream = \"weir\"\n"), "max = 50.0\n", "max = 50.0\ndelay = 1\n") +
                     reservoir_plant("weir", ""),
                 "s.toml, line 15: hydro[1].delay: downstream, delay and past_release go in one table, and "
                 "[hydro.reservoir] has some of them"},
        BadStudy{"LinkFromWaterPlant",
                 kStudy + "[[hydro]]\nname = \"river\"\ndischarge = [1.0, 0.1, 0.0]\nmin = 0.0\nmax = 50.0\nwater = 9.0\n"
                          "downstream = \"dam\"\n" + reservoir_plant("dam", ""),
                 "s.toml, line 16: hydro[1].downstream: only a plant with a reservoir passes its releases on; this one "
                 "has a water target"},
        // --- Losses
        BadStudy{"MissingB", kStudy + "[losses]\nB0 = [0.0]\n", "s.toml, line 10: losses.B: missing key"},
        BadStudy{"BRows", kStudy + "[losses]\nB = [[0.001], [0.0]]\n",
                 "s.toml, line 11: losses.B: has 2 rows, the study has 1 unit (the thermal units, then the hydro "
                 "plants)"},
        BadStudy{"BRowLength", kStudy + reservoir_plant("dam", "") + "[losses]\nB = [[0.001, 0.0], [0.0]]\n",
                 "s.toml, line 21: losses.B[2]: has 1 value, the study has 2 units (the thermal units, then the hydro "
                 "plants)"},
        BadStudy{"BNotSymmetric",
                 kStudy + reservoir_plant("dam", "") + "[losses]\nB = [[0.001, 0.0002],\n     [0.0003, 0.002]]\n",
                 "s.toml, line 22: losses.B[2][1]: 0.0003 differs from B[1][2] 0.0002: B must be symmetric"},
        BadStudy{"B0Length", kStudy + "[losses]\nB = [[0.001]]\nB0 = [0.01, 0.02]\n",
                 "s.toml, line 12: losses.B0: has 2 values, the study has 1 unit (the thermal units, then the hydro "
                 "plants)"},
        BadStudy{"BaseZero", kStudy + "[losses]\nB = [[0.001]]\nbase = 0.0\n",
                 "s.toml, line 12: losses.base: 0 MVA is not positive"},
        // --- CSV files
        BadStudy{"CsvMissing", replaced(kStudy, "load = [100.0, 120.0]", kLoadCsv),
                 "s.toml, line 3: horizon.load: CSV file \"load.csv\" cannot be opened: No such file or directory"},
        BadStudy{"CsvColumnMissing", replaced(kStudy, "load = [100.0, 120.0]", kLoadCsv),
                 "s.toml, line 3: horizon.load: CSV file \"load.csv\" has no column \"load_MW\"; its header names "
                 "\"hour\", \"load\"",
                 {{"load.csv", "hour,load\n1,100\n2,120\n"}}},
        BadStudy{"CsvColumnShort", replaced(kStudy, "load = [100.0, 120.0]", kLoadCsv),
                 "s.toml, line 3: horizon.load: CSV column \"load_MW\" of \"load.csv\" has 1 value, the horizon has 2 "
                 "intervals",
                 {{"load.csv", "hour,load_MW\n1,100\n\n"}}},
        BadStudy{"CsvCellNotNumber", replaced(kStudy, "load = [100.0, 120.0]", kLoadCsv),
                 "load.csv, line 3: horizon.load: column \"load_MW\": \"12,5\" is not a number (decimals take a point)",
                 {{"load.csv", "hour,load_MW\n1,100\n2,\"12,5\"\n"}}},
        BadStudy{"CsvCellEmpty", replaced(kStudy, "load = [100.0, 120.0]", kLoadCsv),
                 "load.csv, line 4: horizon.load: column \"load_MW\": no value",
                 {{"load.csv", "hour,load_MW\n1,100\n\n2\n"}}},
        BadStudy{"CsvDurationNotPositive",
                 replaced(kStudy, "durations = [2.0, 2.0]", "durations = { csv = \"h.csv\", column = \"h\" }"),
                 "h.csv, line 3: horizon.durations: column \"h\": 0 h is not positive", {{"h.csv", "h\n2\n0\n"}}},
        BadStudy{"CsvNoHeader", replaced(kStudy, "load = [100.0, 120.0]", kLoadCsv),
                 "s.toml, line 3: horizon.load: CSV file \"load.csv\" has no header row on its first line",
                 {{"load.csv", ""}}},
        BadStudy{"CsvUnknownKey", replaced(kStudy, "load = [100.0, 120.0]", "load = { file = \"load.csv\" }"),
                 "s.toml, line 3: horizon.load.file: unknown key; a CSV column { csv = \"FILE\", column = \"NAME\" } "
                 "takes csv, column"},
        BadStudy{"CsvAbsolute", replaced(kStudy, "load = [100.0, 120.0]", "load = { csv = \"/etc/passwd\", column = \"x\" }"),
                 "s.toml, line 3: horizon.load.csv: \"/etc/passwd\" is an absolute path: name a CSV file beside the "
                 "study or in a folder under it"},
        BadStudy{"CsvClimbsOut", replaced(kStudy, "load = [100.0, 120.0]", "load = { csv = \"data/../../x.csv\", column = \"x\" }"),
                 "s.toml, line 3: horizon.load.csv: \"data/../../x.csv\" climbs out of the study's folder: name a CSV "
                 "file beside the study or in a folder under it"},
        BadStudy{"CsvFolder", replaced(kStudy, "load = [100.0, 120.0]", "load = { csv = \"data\", column = \"x\" }"),
                 "s.toml, line 3: horizon.load: CSV file \"data\" is a folder, not a regular file",
                 {{"data/x.csv", "x\n1\n"}}}),
    [](const ::testing::TestParamInfo<BadStudy>& info) { return info.param.name; });

// A path that does not exist and a path that is a folder are both refused before any TOML is
// parsed. The message then starts with the path exactly as passed to read_study, and line is 0
// since no line of the file was reached.
TEST(RefusedStudy, NamesAStudyFileThatCannotBeRead) {
  const StudyFolder folder("Unreadable");
  const std::string missing = (folder.path() / "none.toml").string();
  // ADD_FAILURE records the failure and lets the test go on, so the second case still runs when
  // the first read does not throw.
  try {
    study::read_study(missing);
    ADD_FAILURE() << "read";
  } catch (const study::StudyError& e) {
    EXPECT_EQ(e.message(), missing + ": the study file cannot be opened: No such file or directory");
    EXPECT_EQ(e.line, 0);
  }
  // The folder itself is given as the study file.
  try {
    study::read_study(folder.path().string());
    ADD_FAILURE() << "read";
  } catch (const study::StudyError& e) {
    EXPECT_EQ(e.message(), folder.path().string() + ": the study file is a folder, not a regular file");
  }
}

// The table rows check the joined message; this test checks that StudyError keeps its parts in
// separate fields.
TEST(RefusedStudy, CarriesFileLineAndKeyApart) {
  const StudyFolder folder("Parts");
  const std::string path = folder.write("s.toml", replaced(kStudy, "min = 10.0", "min = [10.0]"));
  try {
    study::read_study(path);
    ADD_FAILURE() << "read";
  } catch (const study::StudyError& e) {
    // file holds the path as passed to read_study, here the full path that folder.write returned,
    // not just "s.toml".
    EXPECT_EQ(e.file, path);
    EXPECT_EQ(e.line, 8);
    EXPECT_EQ(e.key, "thermal[1].min");
    // problem is only the text after the key, with no file, line or key in it.
    EXPECT_EQ(e.problem, "has 1 value, the horizon has 2 intervals");
  }
}

}  // namespace
}  // namespace talvore::testing
