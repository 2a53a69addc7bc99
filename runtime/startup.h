// Start-up and finalisation of the runtime's units.
#pragma once

namespace sys {

// Opens the standard streams, clears InOutRes and Errno, installs the
// location-line hook. The first statement of the program.
void InitializeUnits();
// The finalisation steps of the units that started, the last first, each once.
void FinalizeUnits();
// Every process-wide variable of the console and the runtime back at its
// value at load time, for what runs them many times in one process (the unit
// tests, the fuzz targets). A variable added to either is reset there
// (reset_units.cpp, an object of its own: the program never links it).
void ResetUnits();

}  // namespace sys
