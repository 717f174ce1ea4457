#pragma once
// Settings that every report printout of this session follows.

namespace core {

// Reports go to the printer two-sided; the "Duplex" boxes of printout windows set it.
bool& DuplexPrinting();

} // namespace core
