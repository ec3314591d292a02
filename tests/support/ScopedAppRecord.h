#pragma once

#include "platform/settings/ApplicationRecord.h"

// Gives a test the application record's built-in values and puts the previous ones back after.
class ScopedAppRecord {
public:
    ScopedAppRecord() : m_saved(AppRecord()) { AppRecord() = CApplicationRecord(); }
    ~ScopedAppRecord() { AppRecord() = m_saved; }
    ScopedAppRecord(const ScopedAppRecord&) = delete;
    ScopedAppRecord& operator=(const ScopedAppRecord&) = delete;

    ApplicationDefaults& App() { return AppRecord().app; }
    DocumentDefaultFlags& Doc() { return AppRecord().doc; }

private:
    CApplicationRecord m_saved;
};
