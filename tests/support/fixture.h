// Every shared fixture at once, for a test file that uses most of them; a
// test that needs a few includes their own headers instead.
#pragma once

#include "support/board.h"
#include "support/dos_machine.h"
#include "support/files.h"
#include "support/host.h"
#include "support/locks.h"
#include "support/output.h"
#include "support/run.h"
