#include "app/CommandLineInfoEx.h"

void CCommandLineInfoEx::ParseParam(const std::string& param, bool flag, bool last)
{
    if (flag) {
        ParseParamFlag(param);
    } else if (ParseParamNotFlag(param)) {
        // A printer, driver or port taken by -pt is not a file.
        m_fileNames.push_back(param);
    }
    ParseLast(last);
}
