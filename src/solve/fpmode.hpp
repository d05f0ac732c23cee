#pragma once

namespace talvore::solve {

/// Denormal results are flushed to zero and denormal operands read as zero
/// (SSE control register: FTZ and DAZ), before any computation.
void flush_denormals_to_zero();

}  // namespace talvore::solve
