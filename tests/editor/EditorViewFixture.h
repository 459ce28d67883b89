#pragma once

#include "host/EditorWindow.h"
#include "module/ModuleFixture.h"
