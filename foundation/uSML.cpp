#include "foundation/uSML.h"
