// The library catalogue: what the host is told about the library. The start-up
// runs the three registrations once, in this order, against the library
// builder; the order fixes every number the host sees (command 0 is the unit
// method, data type 1 the browser box).
#pragma once

// The browser box (command 0, its property and events, data type 1) and the
// five data types 2 to 6.
void DeclareBrowserUnit();
// The two categories and commands 1 to 229.
void RegisterCommands();
// The 84 constants.
void DeclareConstants();
