// The real program opening a DXF file named on its command line: the dialogs it installs at
// start-up come in their order (Document Scale & Units, DXF Units, then the warning about a kind
// left out), answered from the keyboard; Stop Reading opens nothing, so the start ends.

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace testsupport;

TEST_F(ProgramInstanceTest, ADxfFileAsksScaleThenUnitsThenWarnsAndStopOpensNothing)
{
    std::ofstream(m_home / "hatched.dxf") << "0\nSECTION\n2\nENTITIES\n"
                                             "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n"
                                             "0\nHATCH\n8\n0\n10\n0\n20\n0\n"
                                             "0\nENDSEC\n0\nEOF\n";
    auto program = Start({"hatched.dxf"});
    const std::string scale = WaitForTitle(*program, "^Document Scale & Units$");
    ASSERT_FALSE(scale.empty()) << "no scale dialog";
    TypeKeys(scale, "Return");
    const std::string units = WaitForTitle(*program, "^DXF Units$");
    ASSERT_FALSE(units.empty()) << "no units dialog after the scale";
    TypeKeys(units, "Return");
    const std::string warning = WaitForTitle(*program, "^Zandrel$");
    ASSERT_FALSE(warning.empty()) << "no warning about the hatch";
    TypeKeys(warning, "Escape");
    EXPECT_TRUE(WaitForExit(*program, kPatience)) << "the start did not end with nothing opened";
}

} // namespace
