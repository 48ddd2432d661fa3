#pragma once
// Export macro of the module library (WIDEDATAVIEW_EXPORT).
#include "widedataview_export.h"
