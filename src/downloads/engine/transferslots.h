#pragma once

#include "transfers/transfer.h"

#include <QString>

#include <array>
#include <memory>

// One of the scheduler's slots: the transfer it runs and what the scheduler
// knows of its task while it runs.
struct Slot {
    std::unique_ptr<Transfer> Running;
    bool Single = false;       // a single-transfer method transfer
    bool BodyStarted = false;  // told where its body goes after the headers
    bool SizeUnknown = false;  // its body comes without an announced length
    TransferFactory* Source = nullptr; // what made it
    QString SavePath;          // given at the start; empty when chosen at the headers
    QString StartName;         // the task's name and type when it started, before
    QString StartType;         // an answer's headers changed them
    QString BodyPath;          // the name the body takes when whole: the start's path or the headers'
    int Position = 0;          // the task's (1-based) it runs, or ran last
};

// The six slots, numbered from 1 as the window numbers them. A slot that
// ran a task keeps its position after the transfer went: the handlers of
// the transfer's end read it.
class TransferSlots final {
public:
    static constexpr int kCount = 6;

    static bool isSlot(int slot) { return slot >= 1 && slot <= kCount; }
    Slot& operator[](int slot) { return m_slots[static_cast<size_t>(slot)]; }
    const Slot& operator[](int slot) const { return m_slots[static_cast<size_t>(slot)]; }

    bool loaded(int slot) const { return isSlot(slot) && (*this)[slot].Running != nullptr; }
    bool anyLoaded() const;
    // The position of the task the slot runs or ran last; 0 for none.
    int position(int slot) const { return isSlot(slot) ? (*this)[slot].Position : 0; }
    // Whether a running transfer's body will take this path's name when whole.
    bool bodyOnItsWayTo(const QString& path) const;
    // Empties the slot, keeping its position, and hands over what it held.
    Slot takeOut(int slot);

private:
    std::array<Slot, kCount + 1> m_slots; // element 0 is never used
};
