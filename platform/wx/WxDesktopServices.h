#pragma once

// The desktop services on wx and the freedesktop tools: the documents folder from the user's
// folder settings, and files opened by xdg-open, the path given as its own argument (never
// through a shell), once xdg-mime names an application for the type.

// Installs the services for the program's life.
void InstallDesktopServices();
