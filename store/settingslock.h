// The settings file held for the whole run of drillset, so that no other
// copy of it, nor the settings tool, changes the file meanwhile.
#pragma once

#include <string>

// Takes the lock on the settings file of that name, before it is read. A
// file that another program holds ends the run with run-time error 5 naming
// that program; a file that is not there is left to the load to report.
void LockSettingsFile(const std::string& name);
// Lets the file go (the end of the process does so as well).
void ReleaseSettingsLock();
