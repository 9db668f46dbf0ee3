// The test trace of the screens, the boxes and the status line; the trace itself is in
// foundation/trace_line.h.
#pragma once
#include "foundation/trace_line.h"

// Main thread, once per frame: traces a change of CurrentScreen, of the requested box, of the
// status line and of whether the screen takes keys.
void TraceScreenChanges();
