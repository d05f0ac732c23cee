#pragma once
// PQPIPD: one convex quadratic programme with a diagonal Hessian, equality
// constraints and lower bounds, by a primal-dual interior-point method whose
// Newton systems givsol solves.
//
// On entry b and c are shifted to zero lower bounds (b ← b − A·l,
// c ← c + diag(q)·l, left so on return); the iteration runs on the shifted
// variables x̃ = x − l from the caller's x, y, z and mu as they are; on return
// the bounds are added back to x. The trace goes to `report` and the
// per-pass iteration line also to `console`, by settings.iprint. Every array
// comes from the caller; nothing is allocated.
//
// The sums over the constraint matrix run over problem.pattern (and givsol's
// factor over the structure found from it once): the results are bit for bit
// those of the sums over every entry. The workspace must have been sized for
// that pattern, settings.iprint and settings.epslngiv (QpWorkspaceStorage).

#include "qp/qp_types.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::qp {

/// Solves `problem` from `iterate`; reaching the iteration limit or a
/// convergence index that is not a number is a result (iterate.iconv = 0,
/// iterate.stop says which), not an error. Throws recordio::Interrupted at
/// the start of a Newton step when the user interrupted the run.
void PQPIPD(QpProblem& problem, QpIterate& iterate, const QpSettings& settings, const QpWorkspace& work,
            recordio::OutputUnit& report, recordio::OutputUnit& console);

}  // namespace talvore::qp
