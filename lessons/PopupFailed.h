#pragma once

#include "framework/PopupBase.h"

// A plain notice of the clip player; the player hides it when it moves on.
class PopupFailed : public PopupBase {};
