#pragma once

#include "host/Vst3Host.h"

/** The built module, loaded once for the whole test run (as a host keeps a
    module loaded while it has instances) and unloaded at the end. */
testhost::Module& loadedModule();
