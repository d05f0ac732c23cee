#pragma once
// The products and substitutions with U and T1 held in the factor, each sum
// taken over the entries of the structure in the order of the dense loops,
// and taken again over every entry where the rule of skipped_terms.hpp says
// the skipped zeros could matter (or when a background is not +0).

#include "givens/factor.hpp"

namespace talvore::givens {

/// s = U⁻ᵀ·t: s(i) = t(i) − Σ_{k<i} U(k,i)·s(k), subtracted one at a time in increasing k.
void forward_substitution(const GivensFactor& f, const double* t, double* s);

/// tws(j) = Σ_i T1(i,j)·s(i)/w(j), each term divided before it is added, i increasing.
void weighted_t1ts(const GivensFactor& f, const double* s, const double* w, double* tws);

/// ry(i) = Σ_j T1(i,j)·rhsd(j), added in increasing j.
void t1_times(const GivensFactor& f, const double* rhsd, double* ry);

/// dy = U⁻¹·ry: dy(i) = ry(i) − Σ_{k>i} U(i,k)·dy(k), from i = m down, subtracted in increasing k.
void back_substitution(const GivensFactor& f, const double* ry, double* dy);

}  // namespace talvore::givens
