#pragma once

// A failed wx assertion in a test program becomes a failure of the test that runs, with where
// it failed and why, instead of wx's assert dialog: a modal dialog on the test display would
// wait for a click no test gives, and the program would hang until its time runs out.

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/string.h>

#include <string>

namespace testsupport {

inline void ReportWxAssertFailure(const wxString& file, int line, const wxString& function,
                                  const wxString& condition, const wxString& message)
{
    const std::string path = file.utf8_string();
    ADD_FAILURE_AT(path.c_str(), line) << "wx assertion failed in " << function.utf8_string() << ": "
                                       << condition.utf8_string()
                                       << (message.empty() ? "" : " (" + message.utf8_string() + ")");
}

// Installs the reporter for the rest of the test program; called before wx starts, so the
// checks wx makes while starting report too.
inline void ReportWxAssertsAsFailures()
{
    wxSetAssertHandler(&ReportWxAssertFailure);
}

} // namespace testsupport
