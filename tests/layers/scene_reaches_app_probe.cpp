// Must not compile: Scene sits under App.
#include "Data/PublicTool.h"
#include "Scene/RadioMenu.h"
#include "engine/scene/Node.h"
#include "App/GameApp.h"
