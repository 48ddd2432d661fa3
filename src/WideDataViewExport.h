// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Export macro of the module library (WIDEDATAVIEW_EXPORT).
#include "widedataview_export.h"
