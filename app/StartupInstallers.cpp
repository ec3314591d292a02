#include "app/StartupInstallers.h"

void InstallSubsystemImplementations()
{
    // One call per subsystem, e.g. InstallQV60Reader(); keep them in the order they were added.
}
