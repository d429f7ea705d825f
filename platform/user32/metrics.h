#pragma once
// Sizes of the primary display, as SDL video reports it once initialised.

#include "user32/types.h"

// SM_CXSCREEN, SM_CYSCREEN; SM_CXFULLSCREEN and SM_CYFULLSCREEN, the client area of a
// full-screen window: the work area less a caption. 0 for other indices.
int GetSystemMetrics(int index);
