// The commands of slidecaster-cli; each takes the whole argument list (argv[1] is its name) and
// returns the process exit code: 0 success, 1 failure or bad arguments, 2 stopped.
#pragma once

namespace slidecaster {

int RunSheetCommand(int argc, char** argv);
int RunCreateCommand(int argc, char** argv);
int RunInfoCommand(int argc, char** argv);
int RunEncodeCommand(int argc, char** argv);
int RunProfilesCommand(int argc, char** argv);
int RunMakeCommand(int argc, char** argv);
int RunDemoCommand(int argc, char** argv);

// Prints the usage of every command to standard error; returns 1.
int PrintUsage();

} // namespace slidecaster
