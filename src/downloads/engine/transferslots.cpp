/*
 * Answers questions about the scheduler's slots: whether any slot runs a transfer, or whether a
 * running body is headed for a given path. It also empties a slot while the slot keeps its task's
 * position.
 */
#include "transferslots.h"

#include "transfers/transfer.h"

#include <algorithm>

bool TransferSlots::anyLoaded() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.Running != nullptr; });
}

bool TransferSlots::bodyOnItsWayTo(const QString& path) const
{
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [&](const Slot& s) { return s.Running && s.BodyPath == path; });
}

Slot TransferSlots::takeOut(int slot)
{
    // There is no range check here: slot must be 1 to kCount, because operator[] indexes the array
    // directly.
    Slot& entry = (*this)[slot];
    Slot out = std::move(entry);
    entry = Slot{};
    // The position is put back after the reset so the handlers of the transfer's end can still
    // read which task the slot ran.
    entry.Position = out.Position;
    return out;
}
