// A failed wx assertion inside an event fails the running test with its place and reason, and
// the code after it goes on, with no dialog waiting for a click.

#include "WxTestApp.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::CWxTest;

class WxAssertReporterTest : public CWxTest {
protected:
    // The failures reported while `act` runs from the event loop, once it has run to its end.
    std::vector<::testing::TestPartResult> ReportedFrom(const std::function<void()>& act)
    {
        ::testing::TestPartResultArray reported;
        bool ran = false;
        {
            ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
            wxEvtHandler handler;
            handler.CallAfter([&] {
                act();
                ran = true;
            });
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!ran && std::chrono::steady_clock::now() < end) {
                wxTheApp->Yield(true);
                wxMilliSleep(5);
            }
        }
        EXPECT_TRUE(ran) << "the event never ran to its end";
        std::vector<::testing::TestPartResult> results;
        for (int i = 0; i < reported.size(); ++i)
            results.push_back(reported.GetTestPartResult(i));
        return results;
    }
};

TEST_F(WxAssertReporterTest, AFailedAssertionInAnEventFailsTheTestAndTheEventGoesOn)
{
    // One of the test's own, with its file, line, function and message.
    int line = 0;
    const auto own = ReportedFrom([&] { line = __LINE__; wxFAIL_MSG("the band lost its press"); });
    ASSERT_EQ(own.size(), 1u);
    EXPECT_TRUE(own[0].nonfatally_failed());
    EXPECT_STREQ(own[0].file_name(), __FILE__);
    EXPECT_EQ(own[0].line_number(), line);
    const std::string message = own[0].message();
    EXPECT_NE(message.find("wx assertion failed in operator()"), std::string::npos) << message;
    EXPECT_NE(message.find("the band lost its press"), std::string::npos) << message;

    // One inside wx itself, whose call then returns its fallback.
    int red = -1;
    const auto inWx = ReportedFrom([&] { red = wxColour().Red(); });
    ASSERT_EQ(inWx.size(), 1u);
    EXPECT_NE(std::string(inWx[0].message()).find("IsOk()"), std::string::npos)
        << inWx[0].message();
    EXPECT_EQ(red, 0);
}

} // namespace
