#pragma once
// The oracle of the structured PQPIPD: the interior-point solver as the
// program ran it before the constraint pattern was handed to it (every sum
// over every entry of amat, the dense givsol of dense_givsol.hpp), kept here
// unchanged. Its trace lines are the program's own (qp/qp_trace.hpp).

#include <vector>

#include "givens/column_major.hpp"
#include "qp/qp_types.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::reference {

/// The problem as the dense solver takes it: amat with its work columns.
struct DenseQpProblem {
  int ncons = 0;
  int nvar = 0;
  int ncdim = 0;
  int nrdim = 0;
  int ncrdim = 0;
  double* c = nullptr;
  const double* q = nullptr;
  MatrixView amat;  ///< ld ≥ n, at least m+n columns; columns m+1..m+n are overwritten (workspace)
  double* b = nullptr;
  const int* xstatus = nullptr;
  const double* xlowbd = nullptr;
};

/// The dense solver's work arrays.
struct DenseQpWorkspace {
  double* hrow = nullptr;
  MatrixView T1;
  double* tws = nullptr;
  double* s = nullptr;
  double* rhsd = nullptr;
  double* ry = nullptr;
  double* t = nullptr;
  double* u = nullptr;
  double* v = nullptr;
  double* tc = nullptr;
  double* uc = nullptr;
  double* vc = nullptr;
  double* d = nullptr;
  double* w = nullptr;
  MatrixView U;
  MatrixView ut1;
  double* dx = nullptr;
  double* dy = nullptr;
  double* dz = nullptr;
};

/// Dense storage for one problem size.
class DenseQpStorage {
 public:
  DenseQpStorage(int nvar, int ncons);
  DenseQpWorkspace view();
  int n, m;
  std::vector<double> hrow, T1, tws, s, rhsd, ry, t, u, v, tc, uc, vc, d, w, U, ut1, dx, dy, dz;
};

void PQPIPD(DenseQpProblem& problem, qp::QpIterate& iterate, const qp::QpSettings& settings,
            const DenseQpWorkspace& work, recordio::OutputUnit& report, recordio::OutputUnit& console);

}  // namespace talvore::reference
