// Every action in one include.
#pragma once
#include "engine/action/Action.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/FadeActions.h"
#include "engine/action/TransformActions.h"
