// Placeholder until the help display lands.
#include "screenlib/helppage.h"

void ShowHelpPage() {}
