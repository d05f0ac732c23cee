#include <algorithm>
#include <span>

#include "input/model_layout.hpp"
#include "model/model.hpp"
#include "model/structure.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::model {

namespace {

using input::ModelData;
using recordio::Layout;
using recordio::OutputUnit;
using recordio::write;
using recordio::WriteStatement;

const Layout& vector_layout() {
  static const Layout kVector{"(5D16.4)"};
  return kVector;
}

// v(1..count), five values to a line.
void write_vector(OutputUnit& report, const double* v, int count) {
  write(report, vector_layout(), std::span<const double>(v, static_cast<std::size_t>(count)));
}

void size_model(const ModelData& md, Model& model) {
  model.nint = md.nint;
  model.nvar = md.nvar;
  model.ncons = md.ncons;
  const input::ModelLayout layout(md.nint);
  const auto nvar = static_cast<std::size_t>(md.nvar);
  const auto ncons = static_cast<std::size_t>(md.ncons);
  model.pattern = constraint_pattern(layout);
  model.losses = loss_pattern(layout);
  model.amat.assign(static_cast<std::size_t>(model.pattern.entries()), 0.0);
  model.amat0.assign(static_cast<std::size_t>(model.pattern.entries()), 0.0);
  model.rhs.assign(ncons, 0.0);
  model.cc.assign(nvar, 0.0);
  model.qq.assign(nvar, 0.0);
  model.Zeta.assign(static_cast<std::size_t>(model.losses.entries()), 0.0);
  model.Gamma.assign(static_cast<std::size_t>(model.losses.entries()), 0.0);
}

// The constraint columns of amat (rows: variables), as the layout orders them
// (every other entry +0):
//   power balance     pt(k) + ph(k)
//   thermal upper     pt(k) + s1(k)
//   thermal lower    -pt(k) + s2(k)
//   hydro upper       ph(k) + s3(k)
//   hydro lower      -ph(k) + s4(k)
//   water volume     -sum durn(k) ph(k)
void build_constraints(const ModelData& md, Model& model) {
  const input::ModelLayout v(md.nint);
  std::fill(model.amat.begin(), model.amat.end(), 0.0);
  const auto amat = model.amat_view();
  for (int k = 1; k <= md.nint; ++k) {
    amat.at(v.pt(k), v.balance(k)) = 1.0;
    amat.at(v.ph(k), v.balance(k)) = 1.0;
    amat.at(v.pt(k), v.thermal_upper(k)) = 1.0;
    amat.at(v.thermal_upper_slack(k), v.thermal_upper(k)) = 1.0;
    amat.at(v.pt(k), v.thermal_lower(k)) = -1.0;
    amat.at(v.thermal_lower_slack(k), v.thermal_lower(k)) = 1.0;
    amat.at(v.ph(k), v.hydro_upper(k)) = 1.0;
    amat.at(v.hydro_upper_slack(k), v.hydro_upper(k)) = 1.0;
    amat.at(v.ph(k), v.hydro_lower(k)) = -1.0;
    amat.at(v.hydro_lower_slack(k), v.hydro_lower(k)) = 1.0;
  }
  for (int k = 1; k <= md.nint; ++k) amat.at(v.ph(k), v.water()) = -md.durn[k - 1];
}

// Each constraint's column in full, nvar values: +0 where the pattern lists no entry.
void write_constraints(const Model& model, OutputUnit& report) {
  static const Layout kHeading{"(/,/,' Matriz de Restricoes',/,/)"};
  write(report, kHeading);
  const qp::ConstraintMatrix amat = model.amat_view();
  for (int j = 1; j <= model.ncons; ++j) {
    WriteStatement column(report, vector_layout());
    model.pattern.each_place_in_column(j, [&](int, int place) { column << amat.value(place); });
    column.end();
  }
}

// amat0: the matrix as built, held the same way.
void copy_constraints(Model& model) { model.amat0 = model.amat; }

// rhs: load, ptmax, -ptmin, phmax, -phmin per interval; (durtot a0 - vtot) / (durmax a1) for the water.
void build_rhs(const ModelData& md, Model& model) {
  const input::ModelLayout c(md.nint);
  for (int k = 1; k <= md.nint; ++k) {
    model.rhs[c.balance(k) - 1] = md.load[k - 1];
    model.rhs[c.thermal_upper(k) - 1] = md.ptmax;
    model.rhs[c.thermal_lower(k) - 1] = -md.ptmin;
    model.rhs[c.hydro_upper(k) - 1] = md.phmax;
    model.rhs[c.hydro_lower(k) - 1] = -md.phmin;
  }
  model.rhs[c.water() - 1] = (md.durtot * md.a0 - md.vtot) / (md.durmax * md.a1);
}

void write_rhs(const Model& model, OutputUnit& report) {
  static const Layout kHeading{"(/,/,' Vetor do lado direito das restricoes',/,/)"};
  write(report, kHeading);
  write_vector(report, model.rhs.data(), model.ncons);
}

// cc(k) = c1 pbase dur(k), qq(k) = dur(k) pbase^2 qqq, zero beyond n;
// c00 = durtot c0. dur in hours, so the objective is $ over the horizon.
void build_costs(const ModelData& md, Model& model) {
  for (int i = 1; i <= md.nvar; ++i) {
    model.cc[i - 1] = 0.0;
    model.qq[i - 1] = 0.0;
  }
  const input::ModelLayout v(md.nint);
  for (int k = 1; k <= md.nint; ++k) {
    model.cc[v.pt(k) - 1] = md.c1 * md.pbase * md.dur[k - 1];
    model.qq[v.pt(k) - 1] = md.dur[k - 1] * (md.pbase * md.pbase) * md.qqq;
  }
  model.c00 = md.durtot * md.c0;
}

void write_costs(const Model& model, OutputUnit& report) {
  static const Layout kConstant{"(/,/,' Funcao-custo para todo o horizonte de estudo:',/,/,' Coeficiente c00 = ',D10.3,/,/)"};
  static const Layout kLinearHeading{"(' Coeficientes cc(i) = ',/,/)"};
  static const Layout kQuadraticHeading{"(/,/,' Coeficientes qq(i) = ',/,/)"};
  static const Layout kCosts{"(8D10.4)"};
  const auto nvar = static_cast<std::size_t>(model.nvar);
  write(report, kConstant, model.c00);
  write(report, kLinearHeading);
  write(report, kCosts, std::span<const double>(model.cc.data(), nvar));
  write(report, kQuadraticHeading);
  write(report, kCosts, std::span<const double>(model.qq.data(), nvar));
}

// Zeta(k, pt(k)) = zeta_t, Zeta(k, ph(k)) = zeta_h, Gamma(k, pt(k)) = gamma_t,
// Gamma(k, ph(k)) = gamma_h; every other entry zero. Columns: the generation variables.
void build_losses(const ModelData& md, Model& model) {
  const input::ModelLayout v(md.nint);
  std::fill(model.Zeta.begin(), model.Zeta.end(), 0.0);
  std::fill(model.Gamma.begin(), model.Gamma.end(), 0.0);
  const auto zeta = model.zeta_view();
  const auto gamma = model.gamma_view();
  for (int k = 1; k <= md.nint; ++k) {
    zeta.at(k, v.pt(k)) = md.zeta_t;
    zeta.at(k, v.ph(k)) = md.zeta_h;
    gamma.at(k, v.pt(k)) = md.gamma_t;
    gamma.at(k, v.ph(k)) = md.gamma_h;
  }
}

// Row k in full, one column per generation variable (+0 where the pattern
// lists no entry), each row starting on a new line.
void write_rows(OutputUnit& report, givens::SparseMatrixView<const double> m) {
  for (int k = 1; k <= m.rows(); ++k) {
    WriteStatement statement(report, vector_layout());
    m.pattern->each_place_in_row(k, [&](int, int place) { statement << m.value(place); });
    statement.end();
  }
}

void write_losses(const Model& model, OutputUnit& report) {
  static const Layout kZetaHeading{"(/,/,' Matriz Zeta:',/,/)"};
  static const Layout kGammaHeading{"(/,/,' Matriz Gamma',/,/)"};
  write(report, kZetaHeading);
  write_rows(report, model.zeta_view());
  write(report, kGammaHeading);
  write_rows(report, model.gamma_view());
}

// The outer loop's starting point, as read.
void write_iteration_zero(const ModelData& md, OutputUnit& report) {
  static const Layout kHeading{"(/,/,' Variaveis primais do laco externo na iteracao 0',/,/)"};
  write(report, kHeading);
  write_vector(report, md.xext.data(), md.nvar);
}

}  // namespace

void build_model(const ModelData& md, Model& model, OutputUnit& report) {
  size_model(md, model);
  build_constraints(md, model);
  write_constraints(model, report);
  copy_constraints(model);
  build_rhs(md, model);
  write_rhs(model, report);
  build_costs(md, model);
  write_costs(model, report);
  build_losses(md, model);
  write_losses(model, report);
  write_iteration_zero(md, report);
}

}  // namespace talvore::model
