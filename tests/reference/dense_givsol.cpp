// The dense givsol and its trace, as the program had them (see dense_givsol.hpp).
#include "reference/dense_givsol.hpp"

#include <cmath>
#include <span>

#include "givens/trace_level.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::reference {
namespace trace_lines {
namespace {

using recordio::Layout;
using recordio::WriteStatement;

// Layouts are parsed once, when the program starts.
const Layout kHeader{"(/,/,' Number of measurements  = ',I3,/,' Number of states =',I3,/,' Row parameter for dimensioning H = ',I3,/,' Dimensioning parameter for U =',I3,/,/)"};
// 1000 measurements or more (from 167 intervals): the count takes the blank before its field.
const Layout kWideHeader{"(/,/,' Number of measurements  =',I4,/,' Number of states =',I3,/,' Row parameter for dimensioning H = ',I3,/,' Dimensioning parameter for U =',I3,/,/)"};
const Layout kVector{"(5D16.4)"};
const Layout kWeightsTitle{"(/,/,' Measurement weights',/,/)"};
const Layout kRotationTitle{"(1X,'Rotation of row ',I3,/,1X,20('='),/,/)"};
const Layout kWideRotationTitle{"(1X,'Rotation of row',I4,/,1X,20('='),/,/)"};  // row 1000 on
const Layout kFactorTitle{"(1X,'Matriz U after rotations',/)"};
const Layout kFactorRow{"(11D12.4)"};
const Layout kCumulative{"(/,/,' Cumulative Sum of Squared Residuals = ',D11.4,/)"};
const Layout kUTitle{"(/,/,' *****  Unit Upper Triangular Matrix  *****',/,/)"};
const Layout kDTitle{"(/,/,' *****  Weights for the rows of U  *****',/,/)"};
const Layout kWeighted{"(/,/,' *** Weighted Sum of Squared Residuals = ',D11.4,' ***')"};
const Layout kT1Title{"(/,/,' *****  Matriz T1  *****',/,/)"};

// Row i, columns 1..ncols of a matrix, as one statement under `layout`.
void write_row(recordio::OutputUnit& report, const Layout& layout, MatrixView a, int i, int ncols) {
  WriteStatement row(report, layout);
  for (int l = 1; l <= ncols; ++l) row << a(i, l);
  row.end();
}

}  // namespace

void entry(recordio::OutputUnit& report, int iprint, const DenseGivensProblem& p, double epslgiv) {
  if (iprint < trace::kDetail) return;
  recordio::write(report, p.n <= 999 ? kHeader : kWideHeader, p.n, p.m, p.ld, p.ldU);
  if (iprint != trace::kFull) return;
  recordio::write_free(report, "Observation Matrix");
  for (int i = 1; i <= p.n; ++i) write_row(report, kVector, p.H, i, p.m);
  recordio::write_free(report, "epslgiv em givsol =");
  recordio::write(report, kVector, epslgiv);
  recordio::write(report, kWeightsTitle);
  recordio::write(report, kVector, std::span<const double>(p.w, static_cast<std::size_t>(p.n)));
}

void rotation(recordio::OutputUnit& report, int iprint, int j, MatrixView ut1, int mn, double wssr) {
  if (iprint < trace::kFull) return;
  recordio::write(report, j <= 999 ? kRotationTitle : kWideRotationTitle, j);
  recordio::write(report, kFactorTitle);
  for (int k = 1; k <= mn; ++k) write_row(report, kFactorRow, ut1, k, mn);
  recordio::write(report, kCumulative, wssr);
}

void factor(recordio::OutputUnit& report, int iprint, int m, int n, MatrixView U, const double* d,
            double wssr, MatrixView T1) {
  if (iprint != trace::kFull) return;
  recordio::write(report, kUTitle);
  for (int i = 1; i <= m; ++i) write_row(report, kVector, U, i, m);
  recordio::write(report, kDTitle);
  recordio::write(report, kVector, std::span<const double>(d, static_cast<std::size_t>(m)));
  recordio::write(report, kWeighted, wssr);
  recordio::write(report, kT1Title);
  for (int i = 1; i <= m; ++i) write_row(report, kVector, T1, i, n);
}

}  // namespace trace_lines

namespace {

// H(i, m+j) = δ_ij for i, j = 1..n: the identity carried through the rotations.
void append_identity(MatrixView H, int n, int m) {
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) H(i, m + j) = 0.0;
  }
  for (int i = 1; i <= n; ++i) H(i, m + i) = 1.0;
}

// ut1 = I (mn × mn), d = 0: an empty factor.
void reset_factor(MatrixView ut1, double* d, int mn) {
  for (int k = 1; k <= mn; ++k) {
    for (int l = 1; l <= mn; ++l) ut1(k, l) = 0.0;
    ut1(k, k) = 1.0;
    d[k - 1] = 0.0;
  }
}

// Rotates the row hrow(1..mn), of weight omega, into the factor (ut1, d),
// column by column. With h = hrow(k), δ = d(k):
//   δ′ = δ + ω·h²,  c̄ = δ/δ′,  s̄ = ω·h/δ′,
//   hrow(l) ← hrow(l) − h·ut1(k,l),  ut1(k,l) ← c̄·ut1(k,l) + s̄·hrow(l)   (old values, l > k),
// and the row goes on to column k+1 with weight ω·c̄ unless that is below
// the tolerance. An entry at or below the tolerance is passed over. An empty
// factor row (δ = 0) takes the whole measurement: c̄ = 0 ends the row.
void rotate_in(double* hrow, double omega, MatrixView ut1, double* d, int mn, double epslgiv) {
  for (int k = 1; k <= mn; ++k) {
    const double h = hrow[k - 1];
    if (std::abs(h) <= epslgiv) continue;
    const double delta = d[k - 1];
    const double deltap = delta + omega * (h * h);
    const double cbar = delta / deltap;
    const double sbar = omega * h / deltap;
    hrow[k - 1] = 0.0;
    for (int l = k + 1; l <= mn; ++l) {
      const double r = hrow[l - 1];
      const double f = ut1(k, l);
      hrow[l - 1] = r - h * f;
      ut1(k, l) = cbar * f + sbar * r;
    }
    d[k - 1] = deltap;
    if (std::abs(omega * cbar) < epslgiv) return;
    omega = omega * cbar;
  }
}

// U = ut1(1..m, 1..m); T1(i, k) = ut1(i, m+k) for i, k = 1..n.
void copy_factor(MatrixView ut1, int m, int n, MatrixView U, MatrixView T1) {
  for (int l = 1; l <= m; ++l) {
    for (int i = 1; i <= m; ++i) U(i, l) = ut1(i, l);
  }
  for (int k = 1; k <= n; ++k) {
    for (int i = 1; i <= n; ++i) T1(i, k) = ut1(i, m + k);
  }
}

// s = U⁻ᵀ·t: s(i) = t(i) − Σ_{k<i} U(k,i)·s(k), the terms subtracted from
// t(i) one at a time in increasing k.
void forward_substitution(MatrixView U, const double* t, int m, double* s) {
  s[0] = t[0];
  for (int i = 2; i <= m; ++i) {
    double si = t[i - 1];
    for (int k = 1; k <= i - 1; ++k) si = si - U(k, i) * s[k - 1];
    s[i - 1] = si;
  }
}

// tws(j) = Σ_i T1(i,j)·s(i)/w(j), each term divided before it is added.
void weighted_t1ts(MatrixView T1, const double* s, const double* w, int m, int n, double* tws) {
  for (int j = 1; j <= n; ++j) {
    double sum = 0.0;
    for (int i = 1; i <= m; ++i) sum += T1(i, j) * s[i - 1] / w[j - 1];
    tws[j - 1] = sum;
  }
}

// rhsd(j) = (u(j) + tws(j)) − v(j)/x(j).
void reduced_rhs(const double* u, const double* tws, const double* v, const double* x, int n, double* rhsd) {
  for (int j = 1; j <= n; ++j) rhsd[j - 1] = (u[j - 1] + tws[j - 1]) - v[j - 1] / x[j - 1];
}

// ry = T1·rhsd, column by column.
void t1_times(MatrixView T1, const double* rhsd, int m, int n, double* ry) {
  for (int i = 1; i <= m; ++i) ry[i - 1] = 0.0;
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= m; ++i) ry[i - 1] += T1(i, j) * rhsd[j - 1];
  }
}

// dy = U⁻¹·ry: dy(i) = ry(i) − Σ_{k>i} U(i,k)·dy(k), from i = m down, the
// terms subtracted from ry(i) one at a time in increasing k.
void back_substitution(MatrixView U, const double* ry, int m, double* dy) {
  dy[m - 1] = ry[m - 1];
  for (int i = m - 1; i >= 1; --i) {
    double dyi = ry[i - 1];
    for (int k = i + 1; k <= m; ++k) dyi = dyi - U(i, k) * dy[k - 1];
    dy[i - 1] = dyi;
  }
}

}  // namespace

void givsol(const DenseGivensProblem& p, int iprint, double epslgiv, const DenseGivensWorkspace& ws, double* dy,
            recordio::OutputUnit& report) {
  const int n = p.n;
  const int m = p.m;
  const int mn = m + n;
  double wssr = 0.0;  // d(m+1) after the last rotated measurement; 0 when none is rotated

  trace_lines::entry(report, iprint, p, epslgiv);
  append_identity(p.H, n, m);
  reset_factor(ws.ut1, ws.d, mn);

  for (int j = 1; j <= n; ++j) {
    const double weight = p.w[j - 1];
    if (std::abs(weight) < epslgiv) continue;
    for (int l = 1; l <= mn; ++l) ws.hrow[l - 1] = p.H(j, l);
    rotate_in(ws.hrow, weight, ws.ut1, ws.d, mn, epslgiv);
    wssr = ws.d[m];
    trace_lines::rotation(report, iprint, j, ws.ut1, mn, wssr);
  }

  copy_factor(ws.ut1, m, n, ws.U, ws.T1);
  trace_lines::factor(report, iprint, m, n, ws.U, ws.d, wssr, ws.T1);

  forward_substitution(ws.U, p.t, m, ws.s);
  weighted_t1ts(ws.T1, ws.s, p.w, m, n, ws.tws);
  reduced_rhs(p.u, ws.tws, p.v, p.x, n, ws.rhsd);
  t1_times(ws.T1, ws.rhsd, m, n, ws.ry);
  back_substitution(ws.U, ws.ry, m, dy);
}

}  // namespace talvore::reference
