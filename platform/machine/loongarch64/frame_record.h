// The frame register points just above the saved pair.
#pragma once
#include "frame_record_above.h"
