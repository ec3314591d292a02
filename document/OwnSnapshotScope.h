#pragma once

// While one stands, the layers read are a snapshot the program took of its own drawing (undo, a
// refused move): their shapes are taken as stored, in range as they were when it stored them.
// Every reader of outside bytes brings them within what the drawing code draws.
class COwnSnapshotScope {
public:
    COwnSnapshotScope() : m_previous(s_active) { s_active = true; }
    ~COwnSnapshotScope() { s_active = m_previous; }
    COwnSnapshotScope(const COwnSnapshotScope&) = delete;
    COwnSnapshotScope& operator=(const COwnSnapshotScope&) = delete;

    static bool Active() { return s_active; }

private:
    static inline bool s_active = false;
    bool m_previous;
};
