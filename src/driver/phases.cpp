#include "driver/phases.hpp"

namespace talvore::driver {

void run_phases(recordio::InputUnit&, recordio::OutputUnit&, recordio::OutputUnit&, const std::string&) {
  // The data phases come next; until then the run stops after the banner.
}

}  // namespace talvore::driver
