// The help display behind F1.
#pragma once

void ShowHelpPage();
