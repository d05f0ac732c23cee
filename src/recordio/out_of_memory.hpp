#pragma once
// The end of a program that ran out of memory: one diagnostic line and
// status 41, the same words from every program of the project.

#include <cstdio>

namespace talvore::recordio {

/// "<program>: severe (41): insufficient virtual memory", written without
/// building any text: the memory may be gone.
void print_out_of_memory(std::FILE* diagnostics, const char* program);

/// Where memory runs out so early that not even the exception that says so
/// can be made (the C++ runtime's reserve for it failed at start-up), or
/// where an allocation failure escapes every handler, the program would be
/// aborted by SIGABRT without a word. From this call on it ends instead with
/// the diagnostic on standard error and status 41. Any other reason to
/// terminate still aborts.
void end_with_status_41_when_memory_runs_out(const char* program);

}  // namespace talvore::recordio
