#pragma once

// Mouse and keyboard input where nobody types or clicks (the platform's), for tests and
// benchmarks; benchmarks derive from it to script only the events they send.

#include "platform/commands/NoTrackEvents.h"

namespace testsupport {

using CNoTrackEvents = ::CNoTrackEvents;

} // namespace testsupport
