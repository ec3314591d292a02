#include "platform/files/NewFileMode.h"

#include <sys/stat.h>

mode_t NewFileMode()
{
    // The umask can only be read by setting it: put it straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
