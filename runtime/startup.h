// Start-up and finalisation of the runtime's units.
#pragma once

namespace sys {

// Opens the standard streams, clears InOutRes and Errno, installs the
// location-line hook. The first statement of the program.
void InitializeUnits();
// The finalisation steps of the units that started, the last first, each once.
void FinalizeUnits();

}  // namespace sys
