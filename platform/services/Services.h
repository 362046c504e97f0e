#pragma once
// Everything the services module offers: the game network, analytics, the
// alert dialog, the web pop-up, text fields and the optional native modules,
// each with a provider for this desktop and one for tests.

#include "platform/services/Alert.h"
#include "platform/services/Analytics.h"
#include "platform/services/DesktopAlert.h"
#include "platform/services/DesktopWebPopup.h"
#include "platform/services/GameNetwork.h"
#include "platform/services/NativeModule.h"
#include "platform/services/NullGameNetwork.h"
#include "platform/services/Poster.h"
#include "platform/services/RecordingWebPopup.h"
#include "platform/services/ScriptedAlert.h"
#include "platform/services/ScriptedGameNetwork.h"
#include "platform/services/TextField.h"
#include "platform/services/WebPopup.h"
