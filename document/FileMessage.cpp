/*
 * Joins a message, its file path and an optional reason, leaving no blank last line.
 */
#include "document/FileMessage.h"

#include "platform/text/StringTable.h"

std::string FileMessageText(UINT messageId, const std::string& path, const std::string& reason)
{
    std::string text = LoadString(messageId) + "\n" + path;
    if (!reason.empty())
        text += "\n" + reason;
    return text;
}
