// C++14 "tarvo/checksum.h needs C\+\+17 or later"
#include "tarvo/checksum.h"
