/*
 * Holds the click rows of tools and of pick modes in two separate tables keyed by command id, and
 * works out a tool's view settings from its id alone, without looking at any row.
 */
#include "view/ToolTable.h"

CToolTable& CToolTable::Tools()
{
    static CToolTable table;
    return table;
}

CToolTable& CToolTable::PickModes()
{
    static CToolTable table;
    return table;
}

void CToolTable::Add(CToolRow row)
{
    const int id = row.id;
    m_rows[id] = std::move(row);
}

void CToolTable::Remove(int id)
{
    m_rows.erase(id);
}

const CToolRow* CToolTable::Find(int id) const
{
    const auto it = m_rows.find(id);
    // The pointer leads into the map: it survives changes to other rows, shows the new row after
    // Add replaces this id, and dangles after Remove.
    return it != m_rows.end() ? &it->second : nullptr;
}

ToolChoice ChooseToolSettings(int id)
{
    const auto in = [id](int a, int b) { return id >= a && id <= b; };
    constexpr int kBlank = 680;
    if (id == 41002 || id == 41003)
        return {0, kBlank};
    if (in(41004, 41009) || id == 41017 || id == 41018 || in(41023, 41030) || in(41032, 41034) ||
        in(41036, 41041) || id == 41049 || id == 41051)
        return {2, kBlank};
    if (in(41010, 41012))
        return {0, 691};
    if (id == 41013)
        return {0, 686};
    if (id == 41014 || in(41108, 41110))
        return {0, 695};
    if (id == 41015)
        return {0, 697};
    if (id == 41016 || id == 41107)
        return {0, 692};
    if (in(41019, 41022) || in(41042, 41048))
        return {2, kBlank, true};
    if (id == 41031)
        return {0, 690};
    if (id == 41035)
        return {0, 689};
    if (id == 41102)
        return {2, 0, true};
    if (in(41104, 41106))
        return {2, 682};
    if (id == 41111)
        return {0, 693};
    // Ids that match no case above, such as 41103, get snap mode 2 and label 0.
    return {2, 0};
}
