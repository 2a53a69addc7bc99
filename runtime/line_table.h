// Source locations from the stabs line table in the program's own file.
#pragma once

#include <cstdint>

#include "runtime/backtrace.h"

namespace sys {

// Set once a module file holds no line table; every later lookup fails.
extern bool StabErr;

// The hook's line-table form: "  $" and the address, then the function, the
// source line and the source file where the table covers the address.
ShortString StabBackTraceStr(CodeAddr address);

bool GetLineInfo(CodeAddr address, ShortString& function, ShortString& source, std::int32_t& line);
bool OpenStabs(CodeAddr address);
void CloseStabs();

// The line-table unit's start-up and finalisation steps.
void InitLineTable();
void FinalizeLineTable();

}  // namespace sys
