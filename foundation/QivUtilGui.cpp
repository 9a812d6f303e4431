#include "foundation/QivUtil.h"
