#pragma once
// Kept while callers move to the one-component headers below.
#include "ui/AutoEnableDisable.h"
#include "ui/FillAmountLerp.h"
#include "ui/ObjectDragRotate.h"
#include "ui/OnStartEvent.h"
#include "ui/RandomColorOnClick.h"
#include "ui/TextureScroll.h"
