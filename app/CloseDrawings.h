#pragma once

// Closing drawings: a changed drawing asks whether to save it first (save, discard, or stay
// open), whether its own window closes, Close All closes every drawing window or the program
// ends.

#include <vector>

class CMainFrame;
class CZandrelDoc;

// The drawings of the main window's drawing windows, the most recently active first.
std::vector<CZandrelDoc*> OpenDrawings(const CMainFrame& mainFrame);

// Every drawing window closes once each changed drawing was saved or its changes declined;
// false, and nothing closed, when one was kept open.
bool CloseAllDrawingWindows(CMainFrame& mainFrame);

// The main window asks about every changed drawing before it closes (and the program with it);
// a drawing kept open keeps the program running.
void AskBeforeMainWindowCloses(CMainFrame& mainFrame);
