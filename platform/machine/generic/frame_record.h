// The frame layout of a machine whose folder has no frame_record.h of its own.
#pragma once
#include "frame_record_pair.h"
