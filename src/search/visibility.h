#pragma once

#include "domsnapshot.h"

// Whether a reader can see an element: shown (no hidden attribute,
// aria-hidden, display:none or the like, on itself or an ancestor) and drawn
// with a width and a height. What a reader cannot see is never taken from a
// page: a person would not have chosen it.
inline bool SeenByReader(const DomElement& element)
{
    return !element.Hidden && !element.ZeroSize;
}
