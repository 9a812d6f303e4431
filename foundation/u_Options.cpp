#include "foundation/u_Options.h"
