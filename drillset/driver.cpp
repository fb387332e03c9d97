// Placeholder until the driver lands.
#include "drillset/driver.h"

void RunDrillset() {}
