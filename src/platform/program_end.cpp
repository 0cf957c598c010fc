/*
 * Throws the status as a ProgramEnd, so destructors run while the stack unwinds.
 */
#include "platform/program_end.h"

namespace hollomer {

void end_program(int status) { throw ProgramEnd{status}; }

}  // namespace hollomer
