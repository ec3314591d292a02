/*
 * Starts the program: the macro generates main, which runs CZandrelApp.
 */
#include "app/ZandrelApp.h"

wxIMPLEMENT_APP(CZandrelApp);
