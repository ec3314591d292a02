#pragma once

// The user's locale for the texts the toolkits write themselves: GTK's file and print choosers
// and wx's stock buttons and message boxes take their words from their own catalogs under the
// user's language. Numbers stay in the C locale, because files, fields and print tickets read
// and write them with a decimal point whatever the user's locale says.
void UseUserLocaleForToolkitTexts();
