#pragma once
// The converter takes the printer lock that the printer itself looks at.
#include "printing/PrinterJobLock.h"
