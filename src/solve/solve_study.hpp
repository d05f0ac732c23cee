#pragma once
// One study of either kind solved as talvore solves it. talvore and
// talvore-export both solve through solve_study(), so the numbers the export
// writes are those of talvore's report by construction.
//
//   a data file (NAME.dad)     the study and its report opened; the title and
//                              the report's banner; the records with their
//                              echo; the data check, its findings on the
//                              diagnostics stream; the model; the outer loop
//   a study file (NAME.toml)   read and checked whole before anything is
//                              opened or written (study::StudyError when it
//                              cannot be read), the check's findings on the
//                              diagnostics stream; the study and its report
//                              opened; the model with the recipe's settings
//                              and starting point; the echo; the outer loop;
//                              the results at the point reached
//
// A run that ends without a schedule after the data check warned says, in
// one more warning, that the warnings are its likely cause. A converged
// study's results report is written apart (write_results_report): the export
// has no report.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "input/model_data.hpp"
#include "model/data_check.hpp"
#include "model/model.hpp"
#include "model/outer_loop.hpp"
#include "recordio/input_unit.hpp"
#include "recordio/output_unit.hpp"
#include "solve/study_kind.hpp"
#include "sqp/outer_state.hpp"
#include "study/system_study.hpp"
#include "system/model.hpp"
#include "system/outer_loop.hpp"
#include "system/recipe.hpp"
#include "system/results.hpp"

namespace talvore::solve {

/// The units a solve reads and writes: the study and its report, opened
/// once the study may be written about, and the console.
class StudyUnits {
 public:
  virtual ~StudyUnits() = default;
  /// Opens the study at `path` and its report. The study stays open through
  /// the run, so that the report can be neither the study itself nor a file
  /// another run is writing.
  virtual void open(const std::string& path) = 0;
  virtual recordio::InputUnit& data() = 0;
  virtual recordio::OutputUnit& report() = 0;
  virtual recordio::OutputUnit& console() = 0;
};

/// A data file solved: the data as read and converted, the data check's
/// findings, the model, and what the outer loop left behind.
struct DataFileSolution {
  input::ModelData md;
  std::vector<model::Finding> warnings;  ///< the data check's findings, each printed as one warning
  model::Model model;
  model::OuterState state;
};

/// A study file solved: the study as read, the data check's lines, the
/// model with its settings, what the outer loop left behind, and the results
/// at the point it reached.
struct SystemSolution {
  SystemSolution(study::SystemStudy read, std::vector<std::string> check_lines);
  SystemSolution(const SystemSolution&) = delete;  // the model refers to the study
  SystemSolution& operator=(const SystemSolution&) = delete;

  study::SystemStudy study;
  std::vector<std::string> warnings;  ///< the data check's lines, as the diagnostics stream shows them
  system::SystemModel model;
  system::SystemSettings settings;
  system::SystemState state;
  /// A converged run's schedule; of a run that stopped, the outputs,
  /// discharges, spills and volumes of the point it stopped at (its prices
  /// and water values are not a solution's).
  system::SystemResults results;
};

struct SolvedStudy {
  StudyKind kind = StudyKind::data_file;
  std::unique_ptr<DataFileSolution> data_file;  ///< a data file's
  std::unique_ptr<SystemSolution> system;       ///< a study file's
  sqp::OuterOutcome outcome = sqp::OuterOutcome::converged;

  bool converged() const { return outcome == sqp::OuterOutcome::converged; }
};

/// Solves the study of `kind` at `path`, opening it and its report through
/// `units`, the data check's warnings on `diagnostics`. A study file that
/// does not exist is error 29, as a data file is. Input and output failures
/// (recordio::IoError), rejected data (input::DataRejected), a study file
/// that cannot be read (study::StudyError), refused files
/// (recordio::Refusal) and interruptions (recordio::Interrupted) are thrown.
SolvedStudy solve_study(StudyKind kind, const std::string& path, StudyUnits& units, std::FILE* diagnostics);

/// The same without a report or a console: the study opened read-only as
/// talvore opens it, every line formatted and discarded.
SolvedStudy solve_silently(StudyKind kind, const std::string& path, std::FILE* diagnostics);

/// The results report of a converged study, after what solve_study wrote.
void write_results_report(const SolvedStudy& solved, recordio::OutputUnit& report);

/// The exit status of a run that ended with `outcome`: 0 with a schedule,
/// 2 when a QP stopped without converging, 3 at the outer iteration limit.
int exit_status(sqp::OuterOutcome outcome);

}  // namespace talvore::solve
