#pragma once
// Whether Windows reports a connection to the internet (Network List Manager).

// True when connected, and also when the check itself cannot be made.
bool InternetLooksConnected();
