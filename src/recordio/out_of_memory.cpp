#include "recordio/out_of_memory.hpp"

#include <cxxabi.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <typeinfo>

#include "recordio/io_error.hpp"

namespace talvore::recordio {
namespace {

const char* terminating_program = "talvore";
std::terminate_handler default_terminate = nullptr;

void write_all(const char* text) {
  for (std::size_t left = std::strlen(text); left > 0;) {
    const ssize_t done = ::write(STDERR_FILENO, text, left);
    if (done <= 0) return;
    text += done;
    left -= static_cast<std::size_t>(done);
  }
}

// The runtime terminates without an active exception when it could not
// allocate the one being thrown; an escaping std::bad_alloc says so itself.
// Asked of the runtime's own record, which allocates nothing (a rethrow would).
bool memory_ran_out() {
  const std::type_info* current = abi::__cxa_current_exception_type();
  return current == nullptr || *current == typeid(std::bad_alloc) || *current == typeid(std::bad_array_new_length);
}

[[noreturn]] void on_terminate() {
  if (memory_ran_out()) {
    write_all(terminating_program);
    write_all(": severe (41): insufficient virtual memory\n");
    ::_exit(error::out_of_memory);
  }
  if (default_terminate != nullptr) default_terminate();
  std::abort();
}

}  // namespace

void print_out_of_memory(std::FILE* diagnostics, const char* program) {
  std::fputs(program, diagnostics);
  std::fputs(": severe (41): insufficient virtual memory\n", diagnostics);
}

void end_with_status_41_when_memory_runs_out(const char* program) {
  terminating_program = program;
  default_terminate = std::set_terminate(on_terminate);
}

}  // namespace talvore::recordio
