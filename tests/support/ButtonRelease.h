#pragma once

// The mouse buttons the test display holds pressed, released when a test leaves: a test that
// fails in the middle of a drag would otherwise leave the button down, and with it the grab of
// the window that took the press, and the tests after it would find their clicks ignored.
// (Built into the test programs that talk to X; no X header here, its macros clash.)

namespace testsupport {

class CButtonRelease {
public:
    CButtonRelease() = default;
    CButtonRelease(const CButtonRelease&) = delete;
    CButtonRelease& operator=(const CButtonRelease&) = delete;
    ~CButtonRelease() { ReleaseAll(); }

    // Releases every pressed button, as the user letting go would; false without a display.
    static bool ReleaseAll();
};

} // namespace testsupport
