#pragma once

// Puts the rows of the tools built on the tracking loop into the view's tool table; run once
// before the first click reaches a view.
void RegisterSketcherRows();
