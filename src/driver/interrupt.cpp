#include "driver/interrupt.hpp"

#include <csignal>

#include "recordio/interruption.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::driver {
namespace {

void note_signal(int signal) { recordio::note_interrupt(signal); }

}  // namespace

void handle_signals() {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART
  for (int signal : {SIGINT, SIGTERM}) {
    // A signal the program was started ignoring (a background job of a
    // shell without job control) stays ignored.
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

void write_interruption_notices(recordio::OutputUnit* report, recordio::OutputUnit& console, int signal) {
  static const recordio::Layout kReportNotice{
      "(/,/,/,80('*'),/,/,20X,'Execucao interrompida pelo usuario (sinal ',I2,')',/,/,80('*'),/,/)"};
  static const recordio::Layout kConsoleNotice{"(/,21X,'Execucao interrompida pelo usuario (sinal ',I2,')',/,/)"};
  if (report != nullptr) recordio::write(*report, kReportNotice, signal);
  recordio::write(console, kConsoleNotice, signal);
}

}  // namespace talvore::driver
