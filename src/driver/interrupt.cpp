/*
 * Writes the notice that the user interrupted the run, with the signal number, to the report when
 * it is open and then to the console.
 */
#include "driver/interrupt.hpp"

#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::driver {

void write_interruption_notices(recordio::OutputUnit* report, recordio::OutputUnit& console, int signal) {
  static const recordio::Layout kReportNotice{
      "(/,/,/,80('*'),/,/,20X,'Execucao interrompida pelo usuario (sinal ',I2,')',/,/,80('*'),/,/)"};
  static const recordio::Layout kConsoleNotice{"(/,21X,'Execucao interrompida pelo usuario (sinal ',I2,')',/,/)"};
  // The report's notice goes first, so a failing console write still leaves it there.
  if (report != nullptr) recordio::write(*report, kReportNotice, signal);
  recordio::write(console, kConsoleNotice, signal);
}

}  // namespace talvore::driver
