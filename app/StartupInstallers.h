#pragma once

// The one place where start-up installs what higher layers give to the interfaces of lower
// ones: the readers and writers of other programs' drawing files (document/ForeignFormats.h)
// and the like. A subsystem that fills such an interface adds its one call to
// InstallSubsystemImplementations, so every start-up (the program, and tests that start it)
// installs the same set.

void InstallSubsystemImplementations();
