// The study file writer: what it writes reads back as the same study bit for
// bit (every example study, every example data file's study, studies of
// numbers drawn over every exponent), each number as the shortest decimal
// that reads back as it, and what the reader would refuse is refused before
// a byte is made.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "input/data_rejected.hpp"
#include "input/read_data.hpp"
#include "recordio/input_unit.hpp"
#include "recordio/output_unit.hpp"
#include "recordio/units.hpp"
#include "studywriter/from_data_file.hpp"
#include "study/read_study.hpp"
#include "study/write_study.hpp"
#include "study_folder.hpp"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> examples(const std::string& extension) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(fs::path(TALVORE_SOURCE_DIR) / "examples"))
    if (entry.path().extension() == extension) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

study::SystemStudy read_back(const study::SystemStudy& s, const std::string& path) {
  return study::read_study_text(study::study_file_text(s, {}), path);
}

// --- Numbers ---------------------------------------------------------------------

struct FloatCase {
  double value;
  const char* text;
};

class FloatText : public ::testing::TestWithParam<FloatCase> {};

// std::to_chars's shortest form, with ".0" after a whole number (TOML reads
// "150" as an integer, and one beyond 2^63 not at all).
TEST_P(FloatText, IsTheShortestDecimalAsATomlFloat) { EXPECT_EQ(study::float_text(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Table, FloatText,
    ::testing::Values(FloatCase{150.0, "150.0"}, FloatCase{0.1, "0.1"}, FloatCase{0.1 + 0.2, "0.30000000000000004"},
                      FloatCase{1e-5, "1e-05"}, FloatCase{0.0, "0.0"}, FloatCase{-0.0, "-0.0"},
                      FloatCase{1e22, "1e+22"}, FloatCase{12345678901234567890.0, "12345678901234567168.0"},
                      FloatCase{5e-324, "5e-324"}, FloatCase{-1.7976931348623157e308, "-1.7976931348623157e+308"}));

// A study whose every number is drawn from random bits (finite; durations
// positive; B symmetric and within what the reader's mean of its halves can
// sum): over every exponent, subnormals and signed zeros among them.
study::SystemStudy drawn_study(std::mt19937_64& random) {
  auto any = [&] {
    for (;;) {
      const double x = std::bit_cast<double>(random());
      if (std::isfinite(x)) return random() % 16 == 0 ? (random() % 2 ? 0.0 : -0.0) : x;
    }
  };
  auto vector = [&](std::size_t n) {
    std::vector<double> v(n);
    for (double& x : v) x = any();
    return v;
  };
  const std::size_t T = 1 + random() % 12;
  study::SystemStudy s;
  s.title = "Números ao acaso";
  s.durations.resize(T);
  for (double& d : s.durations) d = std::fabs(any()) + 1e-300;
  s.load = vector(T);
  s.thermal.push_back({"vapor", any(), any(), any(), vector(T), vector(T)});
  study::HydroPlant water;
  water.name = "rio";
  water.q0 = any(), water.q1 = any(), water.q2 = any();
  water.min = vector(T), water.max = vector(T);
  water.water = any();
  s.hydro.push_back(water);
  for (int j = 0; j < 2; ++j) {
    study::HydroPlant h = water;
    h.name = j == 0 ? "barragem" : "açude";
    h.water.reset();
    study::Reservoir r;
    r.initial = any();
    if (j == 1) r.final = any();
    r.min = vector(T), r.max = vector(T), r.inflow = vector(T);
    r.spill = j == 1;
    if (j == 0) {
      r.downstream = 2;
      r.delay = static_cast<int>(random() % (T + 1));
      r.past_release = vector(static_cast<std::size_t>(r.delay));
    }
    h.reservoir = r;
    s.hydro.push_back(h);
  }
  const std::size_t K = 4;
  study::Losses l;
  l.B.resize(K * K);
  for (std::size_t k = 0; k < K; ++k)
    for (std::size_t m = 0; m <= k; ++m) {
      double b = any();
      while (std::fabs(b) > 1e300) b = any();
      l.B[k * K + m] = l.B[m * K + k] = b;
    }
  l.B0 = vector(K);
  l.B00 = any();
  s.losses = l;
  s.solver.trace = static_cast<int>(random() % 5);
  s.solver.maxext = static_cast<int>(random() % 1000001);
  s.solver.epsln = any();
  s.solver.sigma = any();
  return s;
}

TEST(WriteStudy, DrawnNumbersReadBackBitForBit) {
  const StudyFolder folder("drawn");
  std::mt19937_64 random(20260518);
  for (int i = 0; i < 300; ++i) {
    const study::SystemStudy s = drawn_study(random);
    const std::string text = study::study_file_text(s, {});
    EXPECT_TRUE(study::identical(study::read_study_text(text, (folder.path() / "s.toml").string()), s))
        << "study " << i << "\n" << text;
  }
}

// --- Studies -----------------------------------------------------------------------

// Every example study: reservoirs, a cascade with its delay and past
// releases, spill, final volumes, a loss matrix on a base, a CSV load, limits
// given per interval. The CSV column and the base are gone from the text, the
// values the reader made of them stay.
TEST(WriteStudy, EveryExampleStudyReadsBackBitForBit) {
  for (const fs::path& path : examples(".toml")) {
    SCOPED_TRACE(path.filename().string());
    const study::SystemStudy s = study::read_study(path.string());
    EXPECT_TRUE(study::identical(read_back(s, path.string()), s)) << study::study_file_text(s, {});
  }
}

// The study of a data file, as talvore-study --toml writes it.
study::SystemStudy study_of_data_file(const fs::path& path) {
  recordio::InputUnit data(recordio::unit::data_file, path.string());
  recordio::OutputUnit echo = recordio::OutputUnit::discarding(recordio::unit::report);
  input::ModelData md;
  input::read_title(data, md.title);
  input::read_data(data, echo, md);
  return studywriter::from_data_file(md, path.string());
}

TEST(WriteStudy, EveryExampleDataFilesStudyReadsBackBitForBit) {
  const std::vector<fs::path> files = examples(".dad");
  ASSERT_GE(files.size(), 8u);
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const study::SystemStudy s = study_of_data_file(path);
    EXPECT_TRUE(study::identical(read_back(s, path.string()), s)) << study::study_file_text(s, {});
  }
}

// The forms it chooses: one number where every interval holds the same bits
// (+0 and −0 are not the same), the durations as intervals with duration
// when all equal, a long vector over lines of eight; the names of the units
// and the units of measure in the comments.
TEST(WriteStudy, TheFormsOfTheValues) {
  study::SystemStudy s = study::read_study((fs::path(TALVORE_SOURCE_DIR) / "examples/reservoir.toml").string());
  s.thermal[0].min = {150.0, 150.0, 150.0, 150.0, 150.0, 150.0};
  s.hydro[0].min = {0.0, 0.0, -0.0, 0.0, 0.0, 0.0};
  const std::string text = study::study_file_text(s, {{"A header", ""}, "Hm3"});
  EXPECT_EQ(text.substr(0, 14), "# A header\n#\n\n");
  EXPECT_NE(text.find("intervals = 6\nduration = 4.0                      # h, each interval\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("min = 150.0                         # MW\n"), std::string::npos) << text;
  EXPECT_NE(text.find("min = [0.0, 0.0, -0.0, 0.0, 0.0, 0.0]  # MW, one per interval\n"), std::string::npos) << text;
  EXPECT_NE(text.find("inflow = 2.0                        # Hm3/h\n"), std::string::npos) << text;
  EXPECT_TRUE(study::identical(study::read_study_text(text, "r.toml"), s));

  s.durations.assign(10, 1.0);
  s.durations[9] = 2.0;
  s.load.assign(10, 500.0);
  for (auto* v : {&s.thermal[0].min, &s.thermal[0].max, &s.hydro[0].min, &s.hydro[0].max, &s.hydro[0].reservoir->min,
                  &s.hydro[0].reservoir->max, &s.hydro[0].reservoir->inflow})
    v->assign(10, v->front());
  const std::string long_text = study::study_file_text(s, {});
  EXPECT_NE(long_text.find("durations = [                       # h, one per interval\n"
                           "  1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,\n"
                           "  1.0, 2.0,\n"
                           "]\n"),
            std::string::npos)
      << long_text;
  EXPECT_TRUE(study::identical(study::read_study_text(long_text, "r.toml"), s));
}

// --- What a study file cannot say ------------------------------------------------

struct Unwritable {
  const char* name;
  void (*change)(study::SystemStudy&);
  const char* message;
};

class Refused : public ::testing::TestWithParam<Unwritable> {};

TEST_P(Refused, BeforeAnythingIsWritten) {
  study::SystemStudy s = study::read_study((fs::path(TALVORE_SOURCE_DIR) / "examples/cascade.toml").string());
  GetParam().change(s);
  try {
    study::study_file_text(s, {});
    ADD_FAILURE() << "written";
  } catch (const study::UnwritableStudy& e) {
    EXPECT_EQ(e.message, GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    ::testing::Values(
        Unwritable{"NotFinite", [](study::SystemStudy& s) { s.load[1] = std::nan(""); },
                   "horizon.load[2]: nan is not a finite number"},
        Unwritable{"DurationNotPositive", [](study::SystemStudy& s) { s.durations[0] = 0.0; },
                   "horizon.durations[1]: 0 h is not positive"},
        Unwritable{"WrongLength", [](study::SystemStudy& s) { s.thermal[1].max.pop_back(); },
                   "thermal[2].max: has 7 values, the horizon has 8 intervals"},
        Unwritable{"ControlCharacter", [](study::SystemStudy& s) { s.title = "a\tb"; },
                   "title: \"a\\x09b\" holds a control character (such as a tab or a line break)"},
        Unwritable{"NotUtf8", [](study::SystemStudy& s) { s.hydro[0].name = "a\xe7ude"; },
                   "hydro[1].name: \"a\\xe7ude\" is not UTF-8 text"},
        Unwritable{"NameTwice", [](study::SystemStudy& s) { s.hydro[1].name = s.thermal[0].name; },
                   "hydro[2].name: \"coal\" is already the name of thermal[1]"},
        Unwritable{"NotSymmetric",
                   [](study::SystemStudy& s) {
                     s.losses = study::Losses{std::vector<double>(16, 0.0), std::vector<double>(4, 0.0), 0.0};
                     s.losses->B[1] = 0.5;
                   },
                   "losses.B[1][2]: differs from its mirror: B must be symmetric"},
        Unwritable{"SignedZeroMirrored",
                   [](study::SystemStudy& s) {
                     s.losses = study::Losses{std::vector<double>(16, 0.0), std::vector<double>(4, 0.0), 0.0};
                     s.losses->B[3 * 4 + 0] = -0.0;  // the reader would make both halves their mean, +0
                   },
                   "losses.B[1][4]: differs from its mirror: B must be symmetric"},
        Unwritable{"LossMatrixSize",
                   [](study::SystemStudy& s) {
                     s.losses = study::Losses{std::vector<double>(9, 0.0), std::vector<double>(4, 0.0), 0.0};
                   },
                   "losses.B: is not 4 by 4"},
        Unwritable{"Loop", [](study::SystemStudy& s) { s.hydro[1].reservoir->downstream = 0; },
                   "hydro[1].reservoir.downstream: the releases flow round in a loop"},
        Unwritable{"PastReleases", [](study::SystemStudy& s) { s.hydro[0].reservoir->past_release.push_back(1.0); },
                   "hydro[1].reservoir.past_release: has 3 values, one per interval of the delay (2)"},
        Unwritable{"Trace", [](study::SystemStudy& s) { s.solver.trace = 5; }, "solver.trace: 5 is outside 0 to 4"}),
    [](const ::testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvore::testing
