// The simulated ads on a screen: painted over the overlay and pressed in the window, through the
// renderer's overlay layers and the frame loop's pointer filters.
#pragma once

#include "engine/ads_view/ad_painter.h"
#include "engine/ads_view/ad_screen.h"
