#include "foundation/DateConvert.h"
