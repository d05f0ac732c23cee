#pragma once
// PQPIPD: one convex quadratic programme with a diagonal Hessian, equality
// constraints and lower bounds, by a primal-dual interior-point method whose
// Newton systems its Newton solver solves: givsol for a data file
// (givens_newton.hpp), the banded factor with the predictor-corrector for a
// system study (banded_newton.hpp). The solver is chosen by its type, once,
// by whoever builds it; each owns the vectors of the iteration and its own
// work arrays.
//
// On entry b and c are shifted to zero lower bounds (b ← b − A·l,
// c ← c + diag(q)·l, left so on return); the iteration runs on the shifted
// variables x̃ = x − l from the caller's x, y, z and mu as they are; on return
// the bounds are added back to x. The trace goes to `report` and the
// per-pass iteration line also to `console`, by settings.iprint. Every array
// comes from the caller; nothing is allocated.
//
// The sums over the constraint matrix run over the pattern of problem.amat
// (and the Newton solver's factor over the structure found from it once):
// the results are bit for bit those of the sums over every entry. The Newton
// solver must have been built for that pattern (and givsol's for
// settings.iprint and settings.epslngiv: GivensNewton::suits).

#include "qp/qp_types.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::qp {

class GivensNewton;
class BandedNewton;

/// Solves `problem` from `iterate`, its Newton steps by `newton`; reaching
/// the iteration limit or a convergence index that is not a number is a
/// result (iterate.iconv = 0, iterate.stop says which), not an error. Throws
/// recordio::Interrupted at the start of a Newton step when the user
/// interrupted the run.
void PQPIPD(QpProblem& problem, QpIterate& iterate, const QpSettings& settings, GivensNewton& newton,
            recordio::OutputUnit& report, recordio::OutputUnit& console);
void PQPIPD(QpProblem& problem, QpIterate& iterate, const QpSettings& settings, BandedNewton& newton,
            recordio::OutputUnit& report, recordio::OutputUnit& console);

}  // namespace talvore::qp
