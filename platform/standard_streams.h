#pragma once

// Daemons and some cron set-ups start a program with descriptors 0, 1 or 2
// closed. The next file opened would then take that number, and whatever the
// program writes to standard error (or output) would land in that file.
namespace talmo {

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed. Must
// run before anything else is opened. False when /dev/null cannot be opened
// (the program then cannot write anywhere safely and should end).
bool OpenMissingStandardStreams();

}  // namespace talmo
