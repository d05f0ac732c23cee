/*
 * Builds the Newton solver that uses givsol. The constructor sizes every work array from the
 * pattern, with at least one slot per dimension, and structures the factor once for a trace level
 * and tolerance. direction packs the problem and arrays into givsol's arguments, then finishes dx
 * and dz. The factor keeps a pointer to its structure, so a copy rebuilds both and repoints the
 * factor.
 */
#include "qp/givens_newton.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "givens/trace_level.hpp"
#include "qp/newton_direction.hpp"

namespace talvore::qp {
namespace {

std::vector<double> zeros(int count) { return std::vector<double>(static_cast<std::size_t>(count), 0.0); }

// At least one variable and one constraint's room in every array.
int at_least_one(int count) { return std::max(count, 1); }

}  // namespace

GivensNewton::GivensNewton(const ConstraintPattern& pattern, DimensionParameters shown, int iprint, double epslngiv)
    : vectors(pattern.nvar(), pattern.ncons()),
      tc(zeros(at_least_one(pattern.ncons()))),
      uc(zeros(at_least_one(pattern.nvar()))),
      vc(zeros(at_least_one(pattern.nvar()))),
      shown_(shown),
      structure_(std::make_unique<givens::FactorStructure>(pattern.by_variable(), iprint >= trace::kFull,
                                                           !(epslngiv >= 0.0))),
      factor_(std::make_unique<givens::GivensFactor>(*structure_)),
      hrow_(zeros(at_least_one(pattern.ncons()) + at_least_one(pattern.nvar()))),
      tws_(zeros(at_least_one(pattern.nvar()))),
      s_(zeros(at_least_one(pattern.ncons()))),
      rhsd_(zeros(at_least_one(pattern.nvar()))),
      ry_(zeros(at_least_one(pattern.ncons()))),
      d_(zeros(at_least_one(pattern.ncons()) + at_least_one(pattern.nvar()))),
      scratch_(zeros(2 * (at_least_one(pattern.ncons()) + at_least_one(pattern.nvar())))) {}

GivensNewton::GivensNewton(const GivensNewton& other)
    : vectors(other.vectors),
      tc(other.tc),
      uc(other.uc),
      vc(other.vc),
      shown_(other.shown_),
      structure_(std::make_unique<givens::FactorStructure>(*other.structure_)),
      factor_(std::make_unique<givens::GivensFactor>(*other.factor_)),
      hrow_(other.hrow_),
      tws_(other.tws_),
      s_(other.s_),
      rhsd_(other.rhsd_),
      ry_(other.ry_),
      d_(other.d_),
      scratch_(other.scratch_) {
  // The copied factor still points at other's structure. Repointing it at this solver's own copy
  // keeps the two solvers from sharing one structure.
  factor_->structure = structure_.get();
}

GivensNewton& GivensNewton::operator=(const GivensNewton& other) {
  if (this != &other) {
    // Copying first and then move-assigning means a throw during the copy leaves *this as it was.
    GivensNewton copy(other);
    *this = std::move(copy);
  }
  return *this;
}

bool GivensNewton::suits(int iprint, double epslngiv) const {
  return givens::structure_suits(*structure_, iprint, epslngiv);
}

givens::GivensWorkspace GivensNewton::givsol_arrays() {
  // The pointers alias this solver's own storage, so they hold only while the solver lives and its
  // arrays are not reassigned.
  return {.hrow = hrow_.data(),
          .tws = tws_.data(),
          .s = s_.data(),
          .rhsd = rhsd_.data(),
          .ry = ry_.data(),
          .d = d_.data(),
          .factor = factor_.get(),
          .scratch = scratch_.data()};
}

// dy from the weighted normal equations (A·W·Aᵀ)·dy = t + A·W·(u − X̃⁻¹·v),
// solved by givsol with H = amat.
void GivensNewton::direction(const QpProblem& p, const QpIterate& it, const QpSettings& s,
                             recordio::OutputUnit& report) {
  QpVectors& r = vectors;
  const givens::GivensProblem ls{.n = p.nvar(),
                                 .m = p.ncons(),
                                 .ld = shown_.ncdim,
                                 .ldU = shown_.nrdim,
                                 .H = p.amat,
                                 .t = r.t.data(),
                                 .u = r.u.data(),
                                 .v = r.v.data(),
                                 .x = it.x,
                                 .w = r.w.data()};
  givens::givsol(ls, s.iprint, s.epslngiv, givsol_arrays(), r.dy.data(), report);
  // dx and dz use vectors.v itself, because this solver takes no corrector step.
  primal_and_slack_directions(p, it, r, r.v.data(), r.dy.data(), r.dx.data(), r.dz.data());
}

}  // namespace talvore::qp
