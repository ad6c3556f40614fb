#pragma once
// Moved beside the engine; this name stays until no branch includes it.
#include "platform/core/EngineLocal.h"
