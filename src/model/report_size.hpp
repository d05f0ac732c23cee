#pragma once
// The size of the report that a study's trace level and horizon predict,
// from the sizes of real reports: every line of the report has a fixed
// width, so the bytes of each part depend only on the number of intervals n
// and on the trace level, and were measured at n = 1 to 168 and levels 0 to 4
// and fitted by polynomials in n (each within 1 % of the measured bytes):
//
//   fixed part (banner, echo, model listing, results)   F(n) = 558 n^2 + 1023 n + 4630
//   one outer iteration, its own lines and, at level 2,
//   the solver's entry listing                             O0(n) = 656 n + 787, O1 = O0 + 184,
//                                                          O2(n) = 492 n^2 + 1067 n + 1315,
//                                                          O3 = O4 = 834 n + 1233
//   one inner step                                          P0 = 0, P1 = 184, P2(n) = 558 n + 657,
//                                                          P3(n) = 8844 n^3 + 3124 n^2 + 2003 n + 1012,
//                                                          P4(n) = 8844 n^3 + 1728 n^2 + 1454 n + 663
//
// A run of Q outer iterations of K inner steps each writes about
// F(n) + Q (O(n) + K P(n)) bytes: within 0.2 % for every example study, with
// the Q and K of its run. Levels 3 and 4 print givsol's factor after
// every rotation: n^3 per step, 124 MB a step at 24 intervals, 42 GB at 168.

#include "input/model_data.hpp"

namespace talvore::model {

/// Bytes one inner step adds to the report at trace level `iprint` (below 0: 0, above 4: 4).
double report_bytes_per_inner_step(int n, int iprint);

/// Bytes of the report of a run of `outer` outer iterations of `steps` inner steps each.
double report_bytes(int n, int iprint, double outer, double steps);

/// The outer iterations and inner steps the prediction assumes: the run of
/// a study that converges as the bundled ones do, 4 outer iterations of 10
/// inner steps (they take 1 to 5 of 8 to 23), fewer when maxext or maxit
/// allow fewer; and when epsext is negative (or NaN) the outer loop can never
/// converge, so every one of the maxext + 1 outer iterations is run.
struct PredictedRun {
  double outer = 0;
  double steps = 0;
};
PredictedRun predicted_run(const input::ModelData& md);

/// The size of the study's report by the run predicted_run() assumes.
double predicted_report_bytes(const input::ModelData& md);

}  // namespace talvore::model
