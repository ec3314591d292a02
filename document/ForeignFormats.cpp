/*
 * Holds the process's single format table, created empty on first use.
 */
#include "document/ForeignFormats.h"

CForeignFormats& ForeignFormats()
{
    static CForeignFormats formats;
    return formats;
}
