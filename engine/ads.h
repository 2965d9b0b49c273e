// The simulated ad platform: the primary and secondary ad networks and the toast plugin that the
// game talks to, with their events raised later on the frame loop, and where each ad sits on the
// screen. Include this one header.
#pragma once

#include "engine/ads/ad_layout.h"
#include "engine/ads/ad_platform.h"
#include "engine/ads/ad_state.h"
#include "engine/ads/native_ad.h"
#include "engine/ads/network_event.h"
#include "engine/ads/primary_network.h"
#include "engine/ads/secondary_network.h"
#include "engine/ads/toast.h"
