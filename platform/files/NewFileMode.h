#pragma once

#include <sys/types.h>

// The permission bits an ordinary new file gets from this process: 0666 less the umask. For a
// file made with tighter bits first (a unique temporary name) that then takes its place as the
// user's file.
mode_t NewFileMode();
