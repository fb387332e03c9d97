// The settings editor from start to end.
#pragma once

void RunDrillset();
