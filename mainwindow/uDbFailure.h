#pragma once
// Telling the user what failed in the data module. The data module shows no message: it keeps the
// first failure of a command (Tdm::TakeFailure, database/dmADO.h), and the window that ran the
// command tells it once, after the command stopped. Failures that no command tells itself (a read
// of a paint, a command not yet telling its own) are told by the main window after the event at
// hand, once per open tree, so that a read failing at every paint shows one message, not one a
// paint.

// Tells the failure the data module kept, if any, and clears it: for a damaged file (the engine's
// SQLITE_CORRUPT or SQLITE_NOTADB) "The tree file is damaged." with the file's path, otherwise the
// engine's text. True when there was a failure to tell.
bool TellDbFailure();

// Lets the data module's failures that no command told reach the user after the event at hand,
// once for each opened tree. Called once at start-up; needs the application object.
void InstallDbFailureFallback();
