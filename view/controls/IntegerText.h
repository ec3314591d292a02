#pragma once

// Whole numbers typed into dialog fields, read and checked as the dialogs' data exchange
// does it, and the message a dialog shows before it stays open.

#include <optional>
#include <string>

// A message a dialog shows before it stays open: the string id and the text made from it.
struct DialogMessage {
    unsigned id = 0;
    std::string text;
    friend bool operator==(const DialogMessage&, const DialogMessage&) = default;
};

// The whole text an integer (blanks around it allowed); nothing otherwise.
std::optional<long> ReadWholeInt(const std::string& text);

// The message of a field that must hold an integer from minimum to maximum ("Enter an
// integer." or "Enter an integer between ..."); none when it does.
std::optional<DialogMessage> CheckInteger(const std::optional<long>& value, int minimum, int maximum);

// The whole text a number (blanks around it and a sign allowed); nothing otherwise.
std::optional<double> ReadWholeNumber(const std::string& text);

// The message of a field that must hold a number from minimum to maximum ("Enter a number." or
// "Enter a number between ..."); none when it does.
std::optional<DialogMessage> CheckNumber(const std::optional<double>& value, double minimum, double maximum);
