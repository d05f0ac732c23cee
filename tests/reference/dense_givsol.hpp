#pragma once
// The oracle of the structured givsol: the dense algorithm as the program
// ran it before the factor was held by its structure, kept here unchanged
// (every column of every factor row rotated, U and T1 copied out, the
// identity written into H). Tests compare the program's results with these
// bit for bit.

#include "givens/column_major.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::reference {

struct DenseGivensProblem {
  int n = 0;
  int m = 0;
  int ld = 0;
  int ldU = 0;
  MatrixView H;  ///< n × (m+n): columns 1..m the observation matrix; columns m+1..m+n are overwritten with the identity
  const double* t = nullptr;
  const double* u = nullptr;
  const double* v = nullptr;
  const double* x = nullptr;
  const double* w = nullptr;
};

struct DenseGivensWorkspace {
  double* hrow = nullptr;  ///< m+n
  MatrixView T1;           ///< n × n
  double* tws = nullptr;   ///< n
  double* s = nullptr;     ///< m
  double* rhsd = nullptr;  ///< n
  double* ry = nullptr;    ///< m
  MatrixView U;            ///< m × m
  MatrixView ut1;          ///< (m+n) × (m+n)
  double* d = nullptr;     ///< m+n
};

void givsol(const DenseGivensProblem& problem, int iprint, double epslgiv, const DenseGivensWorkspace& work,
            double* dy, recordio::OutputUnit& report);

}  // namespace talvore::reference
